/*
 * Draws the toolbar's button images and the program icon as pixmaps. DrawingFor maps a button name
 * to a painting routine that works on a 16 × 16 grid. DrawAt runs that routine on a transparent
 * pixmap scaled to the requested size, and ToolbarIcon hands the pair to a DrawnIconEngine with
 * the sizes it offers. The helpers Frame, Curve, Polyline and Magnifier share the colours kTrace
 * and kInk, so the waveform pictures look alike. The program picture instead renders an SVG
 * resource, whose registration must run before the file is opened.
 */
#include "gui/frame/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSvgRenderer>
#include <cmath>
#include <functional>

#include "gui/frame/DrawnIconEngine.h"

// The program icon is the same drawing that is installed for the desktop (gui/app/zel.svg); a
// resource inside a static library must be pulled in by name.
static void InitProgramIconResource() {
  // Q_INIT_RESOURCE may not be used inside a namespace, so this wrapper sits outside zel and
  // ProgramPicture calls it instead of the macro.
  Q_INIT_RESOURCE(ProgramIcon);
}

namespace zel {
namespace {

using Drawing = std::function<void(QPainter&)>;

// Colours every waveform stroke, arrow and magnifier sign; kInk below outlines the frames, pages,
// folder, disk and magnifier.
const QColor kTrace(0, 0, 200);
const QColor kInk(40, 40, 40);

// Every picture is drawn on a 16 × 16 grid and scaled to the wanted size.
QPixmap DrawAt(const Drawing& drawing, int size) {
  QPixmap pixmap(size, size);
  // A new pixmap's contents are undefined, so it is cleared first; whatever the drawing leaves
  // untouched stays see-through.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Maps the grid onto the pixmap: at size 24 the factor is 1.5, so the grid point (16, 16) lands
  // on the pixmap's corner (24, 24).
  p.scale(size / 16.0, size / 16.0);
  drawing(p);
  // Ends painting before the pixmap is returned, so no painter is still active on it.
  p.end();
  return pixmap;
}

// The panel behind each waveform picture spans (0.5, 2.5) to (15.5, 13.5); the half coordinates
// put a 1-unit outline on whole pixels at size 16.
void Frame(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(250, 250, 240));
  p.drawRect(QRectF(0.5, 2.5, 15, 11));
}

// Plots f over t in [0, 1] with 27 points from x = 2 to x = 14, at y = 8 − 4·f(t), so f values
// from −1 to 1 fill rows 12 up to 4 inside the frame. For the sine, t = 0.25 gives f = 1, that is
// the point (5, 4).
void Curve(QPainter& p, const std::function<double(double)>& f) {
  QPainterPath path;
  for (int i = 0; i <= 26; ++i) {
    const double x = 2.0 + 12.0 * i / 26.0;
    const double y = 8.0 - 4.0 * f(i / 26.0);
    if (i == 0)
      path.moveTo(x, y);
    else
      path.lineTo(x, y);
  }
  p.setPen(QPen(kTrace, 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

void Polyline(QPainter& p, std::initializer_list<QPointF> points) {
  // Square caps and miter joins keep the corners of the pulse, ramp and noise traces sharp instead
  // of rounded.
  p.setPen(QPen(kTrace, 1.6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.drawPolyline(points.begin(), static_cast<int>(points.size()));
}

// A lens of radius 5 centred at (6.5, 6.5) with its handle to the lower right. mark picks the sign
// inside: "+" and "-" share the horizontal bar, "[]" draws a box, "1" a vertical bar and "max" an
// arrow to the upper right. Any other text leaves the lens empty.
void Magnifier(QPainter& p, const QString& mark) {
  p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
  // The handle is drawn first, so the filled lens covers its inner end.
  p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
  p.setPen(QPen(kInk, 1.3));
  p.setBrush(QColor(220, 235, 255));
  p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
  p.setPen(QPen(kTrace, 1.5));
  if (mark == "+" || mark == "-") p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
  if (mark == "+") p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
  if (mark == "[]") p.drawRect(QRectF(4, 4.5, 5, 4));
  if (mark == "1") p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
  if (mark == "max") {
    p.drawLine(QPointF(4, 9), QPointF(9, 4));
    p.drawLine(QPointF(6, 4), QPointF(9, 4));
    p.drawLine(QPointF(9, 4), QPointF(9, 7));
  }
}

// Returns a routine for each known name, compared exactly. An unknown name yields a routine that
// draws nothing, so its picture is a blank transparent square. None of the lambdas captures
// anything, so each stays valid after this returns.
Drawing DrawingFor(const QString& name) {
  if (name == "new")
    return [](QPainter& p) {
      p.setPen(QPen(kInk, 1));
      p.setBrush(Qt::white);
      p.drawPolygon(QPolygonF({{2.5, 0.5}, {10, 0.5}, {13.5, 4}, {13.5, 15.5}, {2.5, 15.5}}));
      p.drawPolyline(QPolygonF({{10, 0.5}, {10, 4}, {13.5, 4}}));
    };
  if (name == "open")
    return [](QPainter& p) {
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(240, 200, 80));
      p.drawPolygon(QPolygonF({{0.5, 3}, {5, 3}, {6.5, 4.5}, {13, 4.5}, {13, 14}, {0.5, 14}}));
      p.setBrush(QColor(255, 225, 120));
      p.drawPolygon(QPolygonF({{3, 7}, {15.5, 7}, {13, 14}, {0.5, 14}}));
    };
  if (name == "save")
    return [](QPainter& p) {
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(60, 90, 170));
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4, 1.5, 8, 5));
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(QRectF(4, 9.5, 8, 5));
    };
  if (name == "undo")
    return [](QPainter& p) {
      QPainterPath arc;
      arc.moveTo(4, 6);
      arc.cubicTo(8, 2, 15, 4, 13, 10);
      arc.cubicTo(12, 13, 9, 14, 7, 14);
      p.setPen(QPen(kTrace, 1.8));
      p.drawPath(arc);
      p.setBrush(kTrace);
      p.setPen(Qt::NoPen);
      p.drawPolygon(QPolygonF({{1, 7}, {6.5, 2}, {7, 9}}));
    };
  if (name == "sine")
    return [](QPainter& p) {
      Frame(p);
      Curve(p, [](double t) { return std::sin(2 * M_PI * t); });
    };
  if (name == "rectangle")
    return [](QPainter& p) {
      Frame(p);
      Polyline(p, {{2, 11}, {4, 11}, {5, 5}, {9, 5}, {10, 11}, {14, 11}});
    };
  if (name == "dc")
    return [](QPainter& p) {
      Frame(p);
      Polyline(p, {{2, 6}, {14, 6}});
      p.setPen(QPen(QColor(150, 150, 150), 1, Qt::DotLine));
      p.drawLine(QPointF(2, 10.5), QPointF(14, 10.5));
    };
  if (name == "ramp")
    return [](QPainter& p) {
      Frame(p);
      Polyline(p, {{2, 11.5}, {14, 4.5}});
    };
  if (name == "exponential")
    return [](QPainter& p) {
      Frame(p);
      // With f(t) = 1.7·(1 − e^(−4t)) − 0.8, the trace starts at f = −0.8 (y = 11.2) and levels
      // off near f ≈ 0.87 (y ≈ 4.5) at t = 1.
      Curve(p, [](double t) { return 1.7 * (1 - std::exp(-4 * t)) - 0.8; });
    };
  if (name == "noise")
    return [](QPainter& p) {
      Frame(p);
      // Fixed points instead of random ones, so the noise picture is identical at every size and
      // in every run.
      Polyline(p, {{2, 8},
                   {3, 5},
                   {4, 10},
                   {5, 7},
                   {6, 11},
                   {7, 4},
                   {8, 9},
                   {9, 6},
                   {10, 10},
                   {11, 5},
                   {12, 8},
                   {13, 6},
                   {14, 9}});
    };
  if (name == "formula")
    return [](QPainter& p) {
      Frame(p);
      // An italic f beside a small curve: a waveform written as a function. The f is drawn
      // as strokes, so the toolbar needs no font of its own (a serif face would be loaded
      // for this one letter at the first paint).
      QPainterPath letter;
      letter.moveTo(7.3, 4.4);
      letter.cubicTo(6.8, 3.4, 5.5, 3.6, 5.2, 5.0);
      letter.lineTo(4.3, 10.9);
      letter.cubicTo(4.1, 12.3, 3.0, 12.5, 2.6, 11.7);
      letter.moveTo(3.5, 6.7);
      letter.lineTo(6.9, 6.7);
      p.setPen(QPen(kInk, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawPath(letter);
      QPainterPath path;
      // Thirteen points over one sine period, from x = 8 to x = 14, swinging 3 units about y = 8
      // to the right of the letter.
      for (int i = 0; i <= 12; ++i) {
        const QPointF point(8.0 + 6.0 * i / 12.0, 8.0 - 3.0 * std::sin(2 * M_PI * i / 12.0));
        if (i == 0)
          path.moveTo(point);
        else
          path.lineTo(point);
      }
      p.setPen(QPen(kTrace, 1.4));
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
    };
  if (name == "spectrum")
    return [](QPainter& p) {
      Frame(p);
      p.setPen(QPen(kTrace, 1.6));
      // Six bars at x = 3, 5, … 13 rise from the baseline y = 12.5; the tallest, 7, reaches y =
      // 5.5.
      const double heights[] = {7, 3, 5, 2, 3.5, 1.5};
      for (int i = 0; i < 6; ++i)
        p.drawLine(QPointF(3 + 2 * i, 12.5), QPointF(3 + 2 * i, 12.5 - heights[i]));
    };
  if (name == "modify")
    return [](QPainter& p) {
      Frame(p);
      // A sine at 0.6 of the full swing (rows 5.6 to 10.4), leaving room for the pencil drawn over
      // it.
      Curve(p, [](double t) { return 0.6 * std::sin(2 * M_PI * t); });
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(240, 180, 60));
      p.drawPolygon(QPolygonF({{8, 13}, {14, 3}, {16, 4.5}, {10, 14.5}, {7.5, 15.5}}));
    };
  if (name == "external")
    return [](QPainter& p) {
      p.setPen(QPen(kInk, 1));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(0.5, 0.5, 9, 12));
      p.setPen(QPen(QColor(120, 120, 120), 1));
      for (double y : {3.5, 5.5, 7.5, 9.5}) p.drawLine(QPointF(2, y), QPointF(8, y));
      p.setPen(QPen(kTrace, 1.8));
      p.drawLine(QPointF(9, 11.5), QPointF(14.5, 11.5));
      p.setBrush(kTrace);
      p.setPen(Qt::NoPen);
      p.drawPolygon(QPolygonF({{12.5, 8.5}, {16, 11.5}, {12.5, 14.5}}));
    };
  // The zoom buttons differ only in the sign inside the lens.
  if (name == "zoomWhole") return [](QPainter& p) { Magnifier(p, "[]"); };
  if (name == "zoomStandard") return [](QPainter& p) { Magnifier(p, "1"); };
  if (name == "zoomMax") return [](QPainter& p) { Magnifier(p, "max"); };
  if (name == "zoomIn") return [](QPainter& p) { Magnifier(p, "+"); };
  if (name == "zoomOut") return [](QPainter& p) { Magnifier(p, "-"); };
  if (name == "output")
    return [](QPainter& p) {
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(90, 90, 90));
      p.drawRoundedRect(QRectF(0.5, 4.5, 9, 8), 1.5, 1.5);
      p.setPen(QPen(QColor(120, 255, 120), 1));
      p.drawPolyline(QPolygonF({{2, 10}, {3.5, 10}, {4.5, 7}, {6, 7}, {7, 10}, {8, 10}}));
      p.setPen(QPen(kTrace, 1.8));
      p.drawLine(QPointF(10, 8.5), QPointF(14.5, 8.5));
      p.setBrush(kTrace);
      p.setPen(Qt::NoPen);
      p.drawPolygon(QPolygonF({{12.5, 5.5}, {16, 8.5}, {12.5, 11.5}}));
    };
  if (name == "about")
    return [](QPainter& p) {
      p.setPen(QPen(QColor(20, 60, 140), 1));
      p.setBrush(QColor(70, 120, 210));
      p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(8, 4.5), 1.3, 1.3);
      p.drawRect(QRectF(7, 7, 2, 6));
    };
  return [](QPainter&) {};
}

}  // namespace

// Any name that DrawingFor does not know gives a fully transparent pixmap of the requested size.
QPixmap ToolbarPicture(const QString& name, int size) {
  return DrawAt(DrawingFor(name), size);
}

QIcon ToolbarIcon(const QString& name) {
  // The lambda copies name, so it stays valid after this call returns; QIcon takes ownership of
  // the engine created here.
  return QIcon(new DrawnIconEngine([name](int size) { return ToolbarPicture(name, size); },
                                   {16, 24, 32, 48}));
}

QPixmap ProgramPicture(int size) {
  InitProgramIconResource();
  QSvgRenderer drawing(QStringLiteral(":/zel.svg"));
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // Without a target rectangle the SVG is scaled to the painter's whole area, that is, the full
  // size × size pixmap.
  drawing.render(&p);
  p.end();
  return pixmap;
}

QIcon ProgramIcon() {
  // ProgramPicture already has the int-to-pixmap shape the engine takes, so the function itself is
  // passed.
  return QIcon(new DrawnIconEngine(ProgramPicture, {16, 24, 32, 48, 64, 128, 256}));
}

}  // namespace zel
