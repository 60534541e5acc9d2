#pragma once

#include <string>
#include <vector>

#include "common/data/working_file.h"

namespace rwd {

// The files that `arguments` name, in order: a folder stands for its .xlsx, .csv and .txt
// files (any letter case) in name order, leaving out hidden files and Office lock files
// ("~$…"). A folder without any is a WorkbookError naming it.
std::vector<std::string> working_file_paths(const std::vector<std::string>& arguments);

// Appends the rows of `part` (read from `part_name`) below those of `all`, columns matched by
// name (the k-th column of a name to the k-th of that name); a column that one of them lacks is
// missing in its rows, and a column new to `all` goes at the end. A `part` that shares no column
// name with `first_names` is a WorkbookError naming `part_name`.
void append_rows(Table& all, const Table& part, const std::vector<Cell>& first_names,
                 const std::string& part_name);

// Several working files of one cohort read as one (read_working_file for each, then
// append_rows in the order given), so a tool sees what one file holding all rows would give.
// The dialect kept is that of the first CSV or TXT file.
WorkingFile read_working_files(const std::vector<std::string>& arguments,
                               const CsvChoices& choices = {});

// How the set is named where one file's name was shown: the name of its one file or folder,
// else the names given, joined by ", ".
std::string working_files_name(const std::vector<std::string>& arguments);

// How a window's file label names what it read, short enough for one line: the name of its
// one file, else the first file's name and how many more ("gennaio.xlsx + 2 file").
std::string working_files_label(const std::vector<std::string>& paths);

}  // namespace rwd
