/*
 * Turns an axis's current range and pixel length into ticks through a supplied function, run
 * afresh at each generate call.
 */
#include "common/ui/thinned_ticker.h"

namespace rwd {

ThinnedTicker::ThinnedTicker(QCPAxis* axis, double spacing, Make make)
    : axis_(axis), spacing_(spacing), make_(std::move(make)) {}

void ThinnedTicker::generate(const QCPRange& range, const QLocale&, QChar, int,
                             QVector<double>& ticks, QVector<double>* sub_ticks,
                             QVector<QString>* labels) {
    // The QPointer reads null once the axis is destroyed, and the length is then 0.
    const int length = axis_
                           ? (axis_->orientation() == Qt::Horizontal ? axis_->axisRect()->width()
                                                                     : axis_->axisRect()->height())
                           : 0;
    ticks.clear();
    if (labels)
        labels->clear();
    // No sub-ticks are made, so entries from an earlier call must not linger.
    if (sub_ticks)
        sub_ticks->clear();
    for (const AxisTick& tick :
         make_(range.lower, range.upper, labels_that_fit(length, spacing_))) {
        ticks.append(tick.position);
        if (labels)
            labels->append(QString::fromStdString(tick.label));
    }
}

void set_category_labels(QCPAxis* axis, std::vector<std::string> labels, double spacing) {
    // The lambda owns the moved labels, so they outlive this call and serve each later layout.
    axis->setTicker(QSharedPointer<ThinnedTicker>::create(
        axis, spacing, [labels = std::move(labels)](double lo, double hi, std::size_t max) {
            return labelled_ticks(lo, hi, labels, max);
        }));
}

}  // namespace rwd
