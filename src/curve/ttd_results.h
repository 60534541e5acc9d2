#pragma once

#include <QWidget>

#include "common/data/table.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace rwd {

class ChartArea;

// The "Risultati TTD" window of one TTD run: the mark table, its chart and the export
// of the run's per-patient table, which it keeps for as long as it is open.
class TtdResultsWindow : public QWidget {
    Q_OBJECT

  public:
    TtdResultsWindow(QWidget* owner, const Table& results_df, Table df_calc, long long gapTTD);

    // Asks for a file and writes the xKaplanM workbook; reports success or failure in a box.
    void export_xkm();

    const Table& df_calc() const { return df_calc_; }

    QLabel* heading = nullptr;
    QTableWidget* table = nullptr;
    ChartArea* canvas = nullptr;
    QPushButton* export_button = nullptr;

  private:
    void build_table(const Table& results_df);
    void build_chart(const Table& results_df);

    Table df_calc_;
};

}  // namespace rwd
