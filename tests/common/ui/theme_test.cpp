#include "common/ui/theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <map>
#include <memory>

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
        // Danger, success, primary and secondary blended with white to read on the background.
        {ColorRole::Danger, "danger", "#eaa09e"},   {ColorRole::Success, "success", "#74c374"},
        {ColorRole::Info, "info", "#5bc0de"},       {ColorRole::Warning, "warning", "#f0ad4e"},
        {ColorRole::Primary, "primary", "#7db7ee"}, {ColorRole::Secondary, "secondary", "#a7b2be"},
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
    EXPECT_EQ(text_color(label).name(), "#74c374");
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
        {ColorRole::Danger, ButtonLook::Outline, "danger", "outline", "#eaa09e", "transparent"},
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

constexpr ColorRole kAllRoles[] = {ColorRole::Primary, ColorRole::Secondary, ColorRole::Success,
                                   ColorRole::Info,    ColorRole::Warning,   ColorRole::Danger,
                                   ColorRole::Light};

// The contrast, as drawn, between the most frequent colour of `area` of the widget (its
// background; the whole widget for an empty area) and the colour farthest from it there
// (the text or the tick at full coverage).
double drawn_contrast(QWidget& widget, QRect area) {
    widget.ensurePolished();
    widget.resize(widget.sizeHint());
    const QImage image = widget.grab().toImage();
    const QRect rect = (area.isNull() ? image.rect() : area) & image.rect();
    std::map<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    if (counts.empty())
        return 0;
    const QColor background(
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first);
    double best = 1;
    for (const auto& [rgb, count] : counts)
        best = std::max(best, contrast_ratio(QColor(rgb), background));
    return best;
}

// The drawn contrast inside the indicator of a checked box or button.
template <typename Box>
double indicator_contrast(Box& box, QStyle::SubElement indicator) {
    box.setChecked(true);
    box.ensurePolished();
    box.resize(box.sizeHint());
    QStyleOptionButton option;
    option.initFrom(&box);
    return drawn_contrast(box, box.style()->subElementRect(indicator, &option, &box));
}

// A drop-down list of the role showing a chosen column, as the aggregator's sum.
std::unique_ptr<QComboBox> list_showing(ColorRole role) {
    auto list = std::make_unique<QComboBox>();
    list->addItem(QStringLiteral("mg_del"));
    set_role(list.get(), role);
    return list;
}

TEST(ContrastRatio, FollowsTheWcagFormula) {
    EXPECT_DOUBLE_EQ(contrast_ratio(QColor("#ffffff"), QColor("#000000")), 21.0);
    EXPECT_DOUBLE_EQ(contrast_ratio(QColor("#000000"), QColor("#ffffff")), 21.0);
    EXPECT_DOUBLE_EQ(contrast_ratio(QColor("#5cb85c"), QColor("#5cb85c")), 1.0);
    // WCAG's own reference pair: #777777 on white is just under 4.5.
    EXPECT_NEAR(contrast_ratio(QColor("#777777"), QColor("#ffffff")), 4.48, 0.005);
    // The aggregator's sum column as it was: success green on the grey of a drop-down list.
    EXPECT_NEAR(contrast_ratio(QColor("#5cb85c"), QColor("#4e5d6c")), 2.73, 0.005);
}

TEST_F(ThemeTest, EveryTextReadsOnTheBackgroundItIsShownOn) {
    const QPalette palette = QApplication::palette();
    for (const ColorRole role : kAllRoles) {
        const std::string name(role_name(role));
        QLabel label("testo");
        set_role(&label, role);
        const QColor text = text_color(label);
        EXPECT_GE(contrast_ratio(text, palette.color(QPalette::Window)), kReadableContrast) << name;
        EXPECT_GE(contrast_ratio(text, palette.color(QPalette::Base)), kReadableContrast) << name;

        EXPECT_GE(drawn_contrast(*list_showing(role), QRect()), kReadableContrast) << name;
    }
    // The aggregator's sum list shows a choice no longer among the columns as a placeholder.
    EXPECT_GE(
        contrast_ratio(palette.color(QPalette::PlaceholderText), palette.color(QPalette::Base)),
        kReadableContrast);
}

TEST_F(ThemeTest, TicksAndDotsStandOutOfTheirBoxes) {
    for (const ColorRole role : kAllRoles) {
        QCheckBox check(QStringLiteral("mg"));
        set_role(&check, role);
        EXPECT_GE(indicator_contrast(check, QStyle::SE_CheckBoxIndicator), kReadableContrast)
            << role_name(role);
        QRadioButton radio(QStringLiteral("Progressivo"));
        set_role(&radio, role);
        EXPECT_GE(indicator_contrast(radio, QStyle::SE_RadioButtonIndicator), kReadableContrast)
            << role_name(role);
    }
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
