#include "common/ui/date_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "common/ui/dialogs_fixture.h"

namespace rwd {
namespace {

class DateDialogTest : public DialogsTest {
  protected:
    void SetUp() override { root_.show(); }

    QWidget root_;
};

TEST_F(DateDialogTest, AdvancesOnFullFieldsAndGivesItsResult) {
    scripted_.fill_modal([&](QDialog& dialog) {
        auto& date = dynamic_cast<DateDialog&>(dialog);
        date.show();
        date.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&date));
        EXPECT_TRUE(date.e_day->hasFocus());
        QTest::keyClick(date.e_day, Qt::Key_1);
        EXPECT_TRUE(date.e_day->hasFocus());
        QTest::keyClick(date.e_day, Qt::Key_2);
        EXPECT_TRUE(date.e_month->hasFocus());
        QTest::keyClicks(date.e_month, "03");
        EXPECT_TRUE(date.e_year->hasFocus());
        QTest::keyClicks(date.e_year, "2025");
        EXPECT_TRUE(date.e_year->hasFocus());  // the year never moves on
        // Back in a full day field, any key release moves on again.
        date.e_day->setFocus();
        QTest::keyClick(date.e_day, Qt::Key_Left);
        EXPECT_TRUE(date.e_month->hasFocus());
        return true;
    });
    EXPECT_EQ(DateDialog::ask_closing_date(&root_), "12-03-2025");
    EXPECT_THAT(scripted_.shown(),
                ::testing::ElementsAre(WasShown(DialogKind::Modal, "Chiusura analisi")));
    // The delayed focus requests find the dialog gone.
    QTest::qWait(150);
}

}  // namespace
}  // namespace rwd
