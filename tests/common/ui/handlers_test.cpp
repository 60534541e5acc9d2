#include "common/ui/handlers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QtTest/QTest>
#include <sstream>

#include "common/data/error.h"

namespace rwd {
namespace {

// Collects what is written to std::cerr while it lives.
class CerrCapture {
  public:
    CerrCapture() : old_(std::cerr.rdbuf(out_.rdbuf())) {}
    ~CerrCapture() { std::cerr.rdbuf(old_); }
    std::string text() const { return out_.str(); }

  private:
    std::ostringstream out_;
    std::streambuf* old_;
};

TEST(Guarded, WritesTheDescriptionAndSwallows) {
    struct Case {
        std::function<void()> handler;
        const char* written;
    };
    const Case cases[] = {
        {[] {}, ""},
        {[] { throw Error("colonna 'dos' mancante"); }, "Errore: colonna 'dos' mancante\n"},
        {[] { throw std::out_of_range("indice"); }, "Errore: indice\n"},
        {[] { throw 42; }, "Errore: eccezione sconosciuta\n"},
    };
    for (const Case& c : cases) {
        CerrCapture capture;
        EXPECT_NO_THROW(guarded(c.handler));
        EXPECT_EQ(capture.text(), c.written);
    }
}

TEST(Guarded, SlotKeepsTheEventLoopSafe) {
    QPushButton button("Esegui");
    int runs = 0;
    QObject::connect(&button, &QPushButton::clicked, guarded_slot([&runs] {
        ++runs;
        throw Error("fallito");
    }));
    CerrCapture capture;
    button.click();
    button.click();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(capture.text(), "Errore: fallito\nErrore: fallito\n");
}

TEST(BusyCursor, ShownWhileAliveAndRestoredOnException) {
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    guarded([] {
        BusyCursor busy;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw Error("interrotto");
    });
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ForceFocus, ActivatesTheWindow) {
    QWidget first;
    QWidget second;
    first.show();
    second.show();
    second.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&second));

    force_focus(&first);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&first));
    EXPECT_EQ(QApplication::focusWidget(), &first);
    force_focus(nullptr);
}

}  // namespace
}  // namespace rwd
