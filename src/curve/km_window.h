#pragma once

#include <QWidget>
#include <vector>

#include "common/data/table.h"
#include "curve/gap_sweep.h"
#include "curve/kaplan_meier.h"
#include "curve/ttd.h"

class QCPAxis;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace rwd {

class ChartArea;

// The "Kaplan–Meier (gap={gap})" window of one TTD run: the counts and median, the curve with
// its band and numbers at risk, the gap sensitivity table and the export. It keeps the run's
// per-patient table for as long as it is open.
class KaplanMeierWindow : public QWidget {
    Q_OBJECT

  public:
    KaplanMeierWindow(QWidget* owner, Table df_calc, TtdRunSource source);

    // Reads the gap field and shows its sweep; a list that cannot be read is refused in a box
    // and the table stays as it was.
    void update_sweep();
    // Asks for a file and writes the four sheets; reports success or failure in a box.
    void export_km();

    const KaplanMeier& estimate() const { return km_; }
    const std::vector<SweepRow>& sweep() const { return sweep_; }

    QLabel* counts_label = nullptr;
    // Under the counts, only when nobody is censored: why the curve falls to 0.
    QLabel* note_label = nullptr;
    QLabel* median_label = nullptr;
    ChartArea* canvas = nullptr;
    QCPAxis* at_risk_axis = nullptr;
    QLineEdit* gap_field = nullptr;
    QPushButton* update_button = nullptr;
    QTableWidget* sweep_view = nullptr;
    QPushButton* export_button = nullptr;
    QPushButton* report_pdf_button = nullptr;

  private:
    QWidget* build_sweep_frame();
    void show_sweep();

    Table df_calc_;
    TtdRunSource source_;
    KaplanMeier km_;
    std::vector<SweepRow> sweep_;
};

}  // namespace rwd
