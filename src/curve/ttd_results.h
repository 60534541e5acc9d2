#pragma once

#include <QWidget>

#include "common/data/table.h"
#include "curve/ttd.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace rwd {

class ChartArea;
class KaplanMeierWindow;

// The "Risultati TTD" window of one TTD run: the mark table, its chart, the export of the
// run's per-patient table, which it keeps for as long as it is open, and its Kaplan–Meier.
class TtdResultsWindow : public QWidget {
    Q_OBJECT

  public:
    TtdResultsWindow(QWidget* owner, const Table& results_df, Table df_calc, TtdRunSource source);

    // Asks for a file and writes the xKaplanM workbook; reports success or failure in a box.
    void export_xkm();
    // Opens a further Kaplan–Meier window of this run.
    KaplanMeierWindow* open_kaplan_meier();

    const Table& df_calc() const { return df_calc_; }

    QLabel* heading = nullptr;
    QTableWidget* table = nullptr;
    ChartArea* canvas = nullptr;
    QPushButton* export_button = nullptr;
    QPushButton* km_button = nullptr;
    QPushButton* report_pdf_button = nullptr;

  private:
    void build_table(const Table& results_df);
    void build_chart(const Table& results_df);

    Table df_calc_;
    TtdRunSource source_;
};

}  // namespace rwd
