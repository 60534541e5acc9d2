#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <functional>

#include "common/ui/date_dialog.h"

namespace rwd {

// Answers the next closing-date dialog by typing into its three fields.
inline std::function<bool(QDialog&)> type_date(QString d, QString m, QString y) {
    return [d, m, y](QDialog& dialog) {
        auto& date = dynamic_cast<DateDialog&>(dialog);
        date.e_day->setText(d);
        date.e_month->setText(m);
        date.e_year->setText(y);
        return true;
    };
}

}  // namespace rwd
