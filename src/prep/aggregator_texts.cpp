#include "prep/aggregator_texts.h"

#include "common/data/table_ops.h"
#include "common/data/table_text.h"

namespace rwd {
namespace {

constexpr std::size_t kPreviewRows = 10;

std::string preview(const Table& table) {
    return table_text(head(table, kPreviewRows), {.date_format = "%Y-%m-%d"});
}

}  // namespace

std::string load_error_text(std::string_view error) {
    return "Impossibile leggere il file:\n" + std::string(error);
}

std::string missing_pdd_text(const std::vector<std::string>& drug_ids) {
    std::string joined;
    for (const std::string& id : drug_ids) {
        if (!joined.empty())
            joined += ", ";
        joined += id;
    }
    return "Mancano i valori PDD per i seguenti Drug ID nel dizionario fornito:\n" + joined +
           ". Verrà assegnato NaN (Not a Number).";
}

std::string processing_error_text(std::string_view error) {
    return "Si è verificato un errore durante l'aggregazione/trasformazione:\n" +
           std::string(error);
}

std::string saved_text(std::string_view path) {
    return "File salvato correttamente:\n" + std::string(path);
}

std::string raw_preview_text(const Table& loaded) {
    return "Anteprima del file RAW (prime 10 righe) con nomi colonna normalizzati:\n\n" +
           preview(loaded);
}

std::string result_preview_text(const Table& result) {
    return "Anteprima del risultato ELABORATO (prime 10 righe):\n\n" + preview(result);
}

}  // namespace rwd
