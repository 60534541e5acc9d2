#include "common/ui/chart_area.h"

#include <fmt/format.h>
#include <QActionGroup>
#include <QFile>
#include <QTemporaryFile>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <filesystem>
#include <functional>
#include <system_error>

#include "common/chart/axis_room.h"
#include "common/data/text_utils.h"
#include "common/ui/dialogs.h"
#include "common/ui/handlers.h"

namespace rwd {
namespace {

constexpr int kLayoutPasses = 3;

// Room kept at the ends of an axis, in pixels, around its data range.
struct AxisRoom {
    QPointer<QCPAxis> axis;
    AxisSpan data;
    double before;
    double after;
    QCPRange shown;  // the range last set for the room: another one was chosen by the user
};

double length_of(const QCPAxis& axis) {
    return axis.orientation() == Qt::Horizontal ? axis.axisRect()->width()
                                                : axis.axisRect()->height();
}

QCPRange room_range(const AxisRoom& room) {
    const AxisSpan span =
        range_with_room(room.data, length_of(*room.axis), room.before, room.after);
    return {span.lo, span.hi};
}

// A plot that asks its layout for the figure size, and lays itself out again when its axes
// change length: ticks are made before the layout, for the lengths the axes had, so labels
// thinned for one length would be drawn at another (a resized window, a saved image).
class FigurePlot : public QCustomPlot {
  public:
    FigurePlot(QSize size, QWidget* parent) : QCustomPlot(parent), size_(size) {}
    QSize sizeHint() const override { return size_; }

    void keep_room(QCPAxis* axis, AxisSpan data, double before, double after) {
        std::erase_if(rooms_, [axis](const AxisRoom& r) { return !r.axis || r.axis == axis; });
        AxisRoom room{axis, data, before, after, {}};
        room.shown = room_range(room);
        axis->setRange(room.shown);
        rooms_.push_back(room);
    }

    // Back to the rooms for the present lengths.
    void restore_rooms() {
        for (AxisRoom& room : rooms_) {
            if (room.axis) {
                room.shown = room_range(room);
                room.axis->setRange(room.shown);
            }
        }
    }

  protected:
    void updateLayout() override {
        for (int pass = 0; pass < kLayoutPasses; ++pass) {
            const std::vector<QSize> before = rect_sizes();
            QCustomPlot::updateLayout();
            const bool resized = rect_sizes() != before;
            if (!keep_rooms() && !resized)
                break;
        }
    }

  private:
    std::vector<QSize> rect_sizes() const {
        std::vector<QSize> sizes;
        for (const QCPAxisRect* rect : axisRects())
            sizes.push_back(rect->size());
        return sizes;
    }

    // Rooms for the present lengths where the user has not panned or zoomed; true when a
    // range changed.
    bool keep_rooms() {
        bool changed = false;
        for (AxisRoom& room : rooms_) {
            if (!room.axis || room.axis->range() != room.shown)
                continue;
            const QCPRange wanted = room_range(room);
            if (wanted != room.shown) {
                room.shown = wanted;
                room.axis->setRange(wanted);
                changed = true;
            }
        }
        return changed;
    }

    QSize size_;
    std::vector<AxisRoom> rooms_;
};

QSize inches_to_pixels(const QWidget& widget, double width_in, double height_in) {
    return {static_cast<int>(std::lround(width_in * widget.logicalDpiX())),
            static_cast<int>(std::lround(height_in * widget.logicalDpiY()))};
}

void style_light(QCustomPlot& plot) {
    plot.setBackground(Qt::white);
    const QPen grid(QColor("#d3d3d3"), 0, Qt::SolidLine);
    for (QCPAxisRect* rect : plot.axisRects()) {
        rect->setBackground(Qt::white);
        for (QCPAxis* axis : rect->axes()) {
            axis->grid()->setPen(grid);
            axis->grid()->setZeroLinePen(grid);
        }
    }
}

// Writes through a temporary file beside the target, renamed over it only once complete,
// so a failed save leaves an existing file as it was.
bool write_replacing(const std::string& path, const std::function<bool(const QString&)>& write) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const QString target_name = QString::fromStdString(path);
    QTemporaryFile temp(QString::fromStdString(
        (target.parent_path() /
         fmt::format(".{}.XXXXXX{}", target.stem().string(), target.extension().string()))
            .string()));
    if (!temp.open())
        return false;
    temp.close();
    // The temporary file is private to its owner; the image gets the usual permissions.
    const auto permissions = QFile::exists(target_name)
                                 ? QFile::permissions(target_name)
                                 : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                       QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
    if (!write(temp.fileName()) || !temp.setPermissions(permissions))
        return false;
    std::error_code ec;
    fs::rename(temp.fileName().toStdString(), target, ec);
    if (ec)
        return false;
    temp.setAutoRemove(false);
    return true;
}

}  // namespace

ChartArea::ChartArea(double width_in, double height_in, bool toolbar, QWidget* parent)
    : QWidget(parent),
      figure_size_(inches_to_pixels(*this, width_in, height_in)),
      plot_(new FigurePlot(figure_size_, this)) {
    style_light(*plot_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(plot_, 1);
    if (toolbar)
        add_toolbar();
}

void ChartArea::remember_home() {
    home_.clear();
    for (QCPAxisRect* rect : plot_->axisRects()) {
        for (QCPAxis* axis : rect->axes())
            home_.emplace_back(axis, axis->range());
    }
}

void ChartArea::add_toolbar() {
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* home = bar->addAction(QStringLiteral("Home"));
    pan_ = bar->addAction(QStringLiteral("Pan"));
    zoom_ = bar->addAction(QStringLiteral("Zoom"));
    QAction* save = bar->addAction(QStringLiteral("Salva"));
    home->setObjectName(QStringLiteral("home"));
    pan_->setObjectName(QStringLiteral("pan"));
    zoom_->setObjectName(QStringLiteral("zoom"));
    save->setObjectName(QStringLiteral("save"));

    // Pan and zoom exclude each other; both may be off.
    auto* modes = new QActionGroup(this);
    modes->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* mode : {pan_, zoom_}) {
        mode->setCheckable(true);
        modes->addAction(mode);
        connect(mode, &QAction::toggled, this, guarded_slot([this] { update_mode(); }));
    }
    connect(home, &QAction::triggered, this, guarded_slot([this] { go_home(); }));
    connect(save, &QAction::triggered, this, guarded_slot([this] { save_image(); }));
    layout()->addWidget(bar);
}

void ChartArea::update_mode() {
    // Axes may have been added since the last change (a second y axis), so take them all.
    for (QCPAxisRect* rect : plot_->axisRects()) {
        rect->setRangeDragAxes(rect->axes());
        rect->setRangeZoomAxes(rect->axes());
    }
    plot_->setInteraction(QCP::iRangeDrag, pan_->isChecked());
    plot_->setSelectionRectMode(zoom_->isChecked() ? QCP::srmZoom : QCP::srmNone);
    if (pan_->isChecked()) {
        plot_->setCursor(Qt::OpenHandCursor);
    } else if (zoom_->isChecked()) {
        plot_->setCursor(Qt::CrossCursor);
    } else {
        plot_->unsetCursor();
    }
}

void ChartArea::go_home() {
    if (home_.empty()) {
        plot_->rescaleAxes();
    } else {
        for (const auto& [axis, range] : home_) {
            if (axis)
                axis->setRange(range);
        }
    }
    static_cast<FigurePlot*>(plot_)->restore_rooms();
    plot_->replot();
}

void ChartArea::save_image() {
    const std::optional<std::string> path = dialogs().save_file(
        this, "Salva grafico", {{"PNG", "*.png"}, {"PDF", "*.pdf"}}, ".png", "grafico.png");
    if (!path)
        return;
    const std::string extension = ascii_lower(std::filesystem::path(*path).extension().string());
    std::function<bool(const QString&)> write;
    if (extension == ".png") {
        write = [this](const QString& file) { return plot_->savePng(file); };
    } else if (extension == ".pdf") {
        write = [this](const QString& file) { return plot_->savePdf(file); };
    } else {
        dialogs().error(this, "Errore", "Formato non supportato: usa .png o .pdf.\n" + *path);
        return;
    }
    if (!write_replacing(*path, write)) {
        dialogs().error(this, "Errore", "Impossibile salvare il grafico:\n" + *path);
    }
}

void keep_room(QCPAxis* axis, AxisSpan data, double before, double after) {
    if (auto* figure = dynamic_cast<FigurePlot*>(axis->parentPlot())) {
        figure->keep_room(axis, data, before, after);
    } else {
        const AxisSpan span = range_with_room(data, length_of(*axis), before, after);
        axis->setRange(span.lo, span.hi);
    }
}

}  // namespace rwd
