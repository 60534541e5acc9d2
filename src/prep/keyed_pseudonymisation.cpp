#include "prep/keyed_pseudonymisation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/data/error.h"
#include "common/data/key_index.h"
#include "common/data/table_file.h"
#include "prep/canonical_form.h"
#include "prep/key_file.h"
#include "prep/pseudo_texts.h"
#include "prep/pseudonymisation.h"

namespace rwd {
namespace {

// The label before the form; its 0x00 ends it, so no form can extend it.
constexpr std::string_view kMacLabel{"rwd-pseudo-v1\0", 14};

Table key_info_table(const PseudonymKey& key) {
    Table info;
    Column items = info.new_column();
    Column values = info.new_column();
    items.push_text("schema");
    values.push_text(kPseudonymScheme);
    items.push_text("impronta_chiave");
    values.push_text(key_fingerprint(key));
    info.add_column(Cell(std::string(kKeyInfoItemColumn)), std::move(items));
    info.add_column(Cell(std::string(kKeyInfoValueColumn)), std::move(values));
    return info;
}

// The distinct canonical forms of a table's codes with their pseudonyms,
// checked for collisions as they come. The dictionary shares the table's pool,
// so each pseudonym is interned once.
class FormRegister {
  public:
    FormRegister(const PseudonymKey& key, std::size_t hex_digits, Table& table)
        : maker_(key, hex_digits),
          table_(table),
          dictionary_(table.pool()),
          originals_(dictionary_.new_column()) {}

    // The pool id of the pseudonym of a code cell, or nothing for a blank text.
    std::optional<StringPool::Id> pseudonym_of(const Column& codes, std::size_t row) {
        std::optional<std::string> form = canonical_form(codes.view(row));
        if (!form)
            return std::nullopt;
        const auto [known, added] =
            form_ids_.try_emplace(std::move(*form), static_cast<std::uint32_t>(forms_.size()));
        if (!added)
            return pseudonym_ids_[known->second];
        const std::string& text = known->first;
        const Sha256Digest mac = maker_.mac(text);
        const auto [high, low] = maker_.digit_words(mac);
        const auto [first, new_pseudonym] = pseudonyms_.insert(high, low);
        if (!new_pseudonym)
            throw Error(collision_text(*forms_[first], text));
        forms_.push_back(&text);
        pseudonym_ids_.push_back(table_.pool()->intern(maker_.pseudonym_text(mac)));
        originals_.push_from(codes, row);
        return pseudonym_ids_.back();
    }

    Table dictionary() && {
        Column transformed = dictionary_.new_column();
        transformed.reserve(pseudonym_ids_.size());
        for (const StringPool::Id id : pseudonym_ids_)
            transformed.push_text_id(id);
        dictionary_.add_column(Cell(std::string(kOriginalCodeColumn)), std::move(originals_));
        dictionary_.add_column(Cell(std::string(kNewCodeColumn)), std::move(transformed));
        return std::move(dictionary_);
    }

  private:
    PseudonymMaker maker_;
    Table& table_;
    Table dictionary_;
    Column originals_;
    // Forms by text; forms_ points at these keys, which never move.
    std::unordered_map<std::string, std::uint32_t> form_ids_;
    std::vector<const std::string*> forms_;
    // Pseudonyms by their digits, numbered like forms_.
    KeyIndex pseudonyms_;
    std::vector<StringPool::Id> pseudonym_ids_;
};

}  // namespace

PseudonymMaker::PseudonymMaker(const PseudonymKey& key, std::size_t hex_digits)
    : mac_(key.bytes()),
      hex_digits_(std::clamp<std::size_t>(hex_digits, 1, kMaxPseudonymHexDigits)) {
    mac_.absorb(kMacLabel);
}

Sha256Digest PseudonymMaker::mac(std::string_view canonical) const {
    return mac_.digest(canonical);
}

std::string PseudonymMaker::pseudonym_text(const Sha256Digest& mac) const {
    constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string pseudonym(1 + hex_digits_, 'P');
    for (std::size_t i = 0; i < hex_digits_; ++i) {
        const unsigned char byte = mac[i / 2];
        pseudonym[1 + i] = kHexDigits[i % 2 == 0 ? byte >> 4 : byte & 0xF];
    }
    return pseudonym;
}

std::pair<std::uint64_t, std::uint64_t> PseudonymMaker::digit_words(const Sha256Digest& mac) const {
    std::array<unsigned char, kMaxPseudonymHexDigits / 2> digits{};
    std::copy_n(mac.begin(), (hex_digits_ + 1) / 2, digits.begin());
    if (hex_digits_ % 2 != 0)
        digits[hex_digits_ / 2] &= 0xF0;
    std::pair<std::uint64_t, std::uint64_t> words;
    std::memcpy(&words.first, digits.data(), sizeof words.first);
    std::memcpy(&words.second, digits.data() + sizeof words.first, sizeof words.second);
    return words;
}

std::string PseudonymMaker::pseudonym(std::string_view canonical) const {
    return pseudonym_text(mac(canonical));
}

KeyedPseudonyms pseudonymise_keyed(Table& table, const PseudonymKey& key, std::size_t hex_digits) {
    FormRegister forms(key, hex_digits, table);
    // Equal cells (same kind, same payload) are formed and keyed once; a
    // cell's pseudonym (none for a blank text) by its number in `cells`.
    KeyIndex cells;
    std::vector<std::optional<StringPool::Id>> pseudonym_of_cell;
    std::vector<std::pair<std::size_t, Column>> replaced;
    for (const std::size_t c : table.find_all(kCodeColumn)) {
        const Column& codes = table.column(c);
        Column column = table.new_column();
        column.reserve(codes.size());
        for (std::size_t r = 0; r < codes.size(); ++r) {
            if (codes.is_missing(r)) {
                column.push_missing();
                continue;
            }
            const auto [id, added] =
                cells.insert(static_cast<std::uint64_t>(codes.kind(r)), codes.payload(r));
            if (added)
                pseudonym_of_cell.push_back(forms.pseudonym_of(codes, r));
            if (const auto pseudonym = pseudonym_of_cell[id]) {
                column.push_text_id(*pseudonym);
            } else {
                column.push_missing();
            }
        }
        replaced.emplace_back(c, std::move(column));
    }
    // Only now, with every form keyed and no collision, is the table changed.
    for (auto& [c, column] : replaced)
        table.column(c) = std::move(column);
    return KeyedPseudonyms{std::move(forms).dictionary(), key_info_table(key)};
}

void write_keyed_pseudonymised(const std::string& path, const Table& table, const Table& key_info,
                               const Table* dictionary, const std::string& key_path) {
    refuse_output_onto_key_file(path, key_path);
    std::vector<SheetToWrite> sheets{{std::string(kDataSheet), table},
                                     {std::string(kKeyInfoSheet), key_info}};
    if (dictionary)
        sheets.push_back({std::string(kDictionarySheet), *dictionary});
    write_table_file(path, sheets);
}

}  // namespace rwd
