#include "common/ui/theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace rwd {
namespace {

class ThemeTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { apply_theme(*qApp); }

    static QString prop(const QWidget& w, const char* name) { return w.property(name).toString(); }
    static QColor text_color(QWidget& w) {
        w.ensurePolished();
        return w.palette().color(w.foregroundRole());
    }
};

TEST_F(ThemeTest, RoleFollowsEveryChangeAtRunTime) {
    struct Step {
        ColorRole role;
        const char* name;
        const char* color;
    };
    const Step steps[] = {
        {ColorRole::Danger, "danger", "#d9534f"},   {ColorRole::Success, "success", "#5cb85c"},
        {ColorRole::Info, "info", "#5bc0de"},       {ColorRole::Warning, "warning", "#f0ad4e"},
        {ColorRole::Primary, "primary", "#4c9be8"}, {ColorRole::Secondary, "secondary", "#8d9cab"},
        {ColorRole::Light, "light", "#abb6c2"},     {ColorRole::None, "none", "#ffffff"},
    };
    QLabel label("Nessun file selezionato");
    for (const Step& s : steps) {
        set_role(&label, s.role);
        EXPECT_EQ(prop(label, "rwdRole"), s.name);
        EXPECT_EQ(text_color(label).name(), s.color) << s.name;
    }
}

TEST_F(ThemeTest, InverseLabelAndBackToPlain) {
    QLabel label("stato");
    set_inverse_role(&label, ColorRole::Danger);
    EXPECT_EQ(prop(label, "rwdRole"), "danger");
    EXPECT_TRUE(label.property("rwdInverse").toBool());
    EXPECT_EQ(text_color(label).name(), "#ffffff");
    EXPECT_EQ(label.palette().color(QPalette::Window).name(), "#d9534f");

    set_role(&label, ColorRole::Success);
    EXPECT_FALSE(label.property("rwdInverse").toBool());
    EXPECT_EQ(text_color(label).name(), "#5cb85c");
}

TEST_F(ThemeTest, ButtonLooks) {
    struct Case {
        ColorRole role;
        ButtonLook look;
        const char* role_name;
        const char* look_name;
        const char* text_color;
        const char* background;
    };
    const Case cases[] = {
        {ColorRole::Success, ButtonLook::Solid, "success", "solid", "#ffffff", "#5cb85c"},
        {ColorRole::Light, ButtonLook::Solid, "light", "solid", "#20374c", "#abb6c2"},
        {ColorRole::Danger, ButtonLook::Outline, "danger", "outline", "#d9534f", "transparent"},
        {ColorRole::Light, ButtonLook::Link, "light", "link", "#abb6c2", "transparent"},
    };
    for (const Case& c : cases) {
        QPushButton button("Esci");
        style_button(&button, c.role, c.look);
        EXPECT_EQ(prop(button, "rwdRole"), c.role_name);
        EXPECT_EQ(prop(button, "rwdLook"), c.look_name);
        EXPECT_EQ(button.palette().color(QPalette::ButtonText).name(), c.text_color) << c.look_name;
    }
}

TEST_F(ThemeTest, TitledFrameAndSidebarLooks) {
    QGroupBox frame("Configurazione Universale");
    style_titled_frame(&frame, ColorRole::Info);
    EXPECT_EQ(prop(frame, "rwdRole"), "info");

    QWidget sidebar;
    style_sidebar_frame(&sidebar);
    EXPECT_EQ(prop(sidebar, "rwdLook"), "sidebar");
    EXPECT_TRUE(sidebar.testAttribute(Qt::WA_StyledBackground));

    QLabel caption("Analisi RWD");
    style_sidebar_caption(&caption);
    EXPECT_EQ(text_color(caption).name(), "#5dade2");
    EXPECT_TRUE(caption.font().bold());

    QLabel label("RWD VELMORA");
    style_sidebar_label(&label);
    EXPECT_EQ(text_color(label).name(), "#ffffff");
    EXPECT_EQ(label.palette().color(QPalette::Window).name(), "#1a252f");
    EXPECT_EQ(label.font().pointSize(), 12);
}

TEST(ThemeFont, FamiliesFallBackToTheirKindOfFace) {
    const QFont mono = theme_font(FontFamily::Consolas, 9);
    EXPECT_EQ(mono.pointSize(), 9);
    EXPECT_TRUE(QFontInfo(mono).fixedPitch()) << QFontInfo(mono).family().toStdString();

    const QFont sans = theme_font(FontFamily::Helvetica, 16, false, true);
    EXPECT_FALSE(QFontInfo(sans).fixedPitch()) << QFontInfo(sans).family().toStdString();
    EXPECT_TRUE(sans.italic());
    EXPECT_FALSE(sans.bold());
    EXPECT_TRUE(theme_font(FontFamily::Helvetica, 15, true).bold());
}

}  // namespace
}  // namespace rwd
