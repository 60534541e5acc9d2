#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/data/table.h"

namespace rwd {

// What the aggregator shows, alike in its window and in `rwd aggregate`.
inline constexpr std::string_view kAggregatorWindowTitle = "Excel Aggregator";
inline constexpr std::string_view kLoadErrorTitle = "Errore";
inline constexpr std::string_view kCheckTitle = "Attenzione";
inline constexpr std::string_view kNoTableText = "Devi prima caricare un file Excel.";
inline constexpr std::string_view kNoChoiceText =
    "Seleziona i campi per raggruppamento, massimo e somma.";
inline constexpr std::string_view kBadStartIdText =
    "L'ID Iniziale ('id') deve essere un numero intero positivo.";
inline constexpr std::string_view kStartIdTooLargeText =
    "L'ID Iniziale ('id') è troppo grande: il massimo è 9223372036854775807.";
inline constexpr std::string_view kEmptyIdOperText =
    "ID Operazione ('id_oper') non può essere vuoto.";
inline constexpr std::string_view kPddFormatTitle = "Errore Formato PDD";
inline constexpr std::string_view kNoDrugIdTitle = "Errore Colonna";
inline constexpr std::string_view kNoDrugIdText =
    "La colonna 'drug_id' non è stata trovata. Assicurati di selezionarla nel Raggruppamento o "
    "nel Max.";
inline constexpr std::string_view kMissingPddTitle = "Attenzione Mappatura PDD";
inline constexpr std::string_view kProcessingErrorTitle = "Errore di Elaborazione";
inline constexpr std::string_view kSavedTitle = "Successo";
inline constexpr std::string_view kSaveDialogTitle = "Salva risultato elaborato come";
// The one worksheet of an aggregated workbook.
inline constexpr std::string_view kResultSheetName = "Sheet1";

std::string load_error_text(std::string_view error);
std::string missing_pdd_text(const std::vector<std::string>& drug_ids);
std::string processing_error_text(std::string_view error);
std::string saved_text(std::string_view path);

// The first 10 rows of the table as loaded, dates as "%Y-%m-%d".
std::string raw_preview_text(const Table& loaded);
// The first 10 rows of a result, dates as "%Y-%m-%d".
std::string result_preview_text(const Table& result);

}  // namespace rwd
