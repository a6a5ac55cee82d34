/*
 * Keeps the waveform view's state: the document it shows, a ViewState that SaveViewState and
 * RestoreViewState copy out and back whole, and an off-screen image that Print scales into the
 * page rectangle.
 */
#include "ui/CTAMView.h"

#include <QPainter>

#include "ui/ViewRenderer.h"

namespace zel {

CTAMView::CTAMView(CTAMDoc& doc, QWidget* parent)
    : QAbstractScrollArea(parent), doc_(doc), renderer_(std::make_unique<ViewRenderer>()) {}

// Defined here, where ViewRenderer's definition is included, so that the owning unique_ptr can
// delete it.
CTAMView::~CTAMView() = default;

void CTAMView::InitialUpdate() {
  initialised_ = true;
}
void CTAMView::ResetView() {}
void CTAMView::FullRefresh() {}
void CTAMView::Redraw() {}
ViewState CTAMView::SaveViewState() const {
  return state_;
}
void CTAMView::RestoreViewState(const ViewState& state) {
  state_ = state;
}
void CTAMView::MoveCursor(uint32_t position) {
  state_.cursorPos = position;
}
uint32_t CTAMView::WindowLength() const {
  return state_.zoomTable[state_.zoomLevel];
}
bool CTAMView::IsVisible(uint32_t) const {
  return true;
}
void CTAMView::Print(QPainter& painter, const QRect& page) {
  painter.drawImage(page, image_);
}
void CTAMView::paintEvent(QPaintEvent*) {}
void CTAMView::showEvent(QShowEvent*) {}
void CTAMView::resizeEvent(QResizeEvent*) {}
void CTAMView::scrollContentsBy(int, int) {}

}  // namespace zel
