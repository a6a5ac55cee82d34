#pragma once

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <utility>

// Watches for the first paint of the main window and, once that paint is over (the next
// turn of the event loop), runs `then` and ends the process at once: what is measured is the
// start up to the first picture, not the shutdown. The program and its bare yardstick
// install the same watcher, so both are started and painted the same way.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(std::function<void()> then) : then_(std::move(then)) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (!seen_ && event->type() == QEvent::Paint && object->isWidgetType() &&
        qobject_cast<QMainWindow*>(static_cast<QWidget*>(object)->window()) != nullptr) {
      seen_ = true;
      QTimer::singleShot(0, qApp, [this] {
        then_();
        std::_Exit(0);
      });
    }
    return false;
  }

 private:
  std::function<void()> then_;
  bool seen_ = false;
};
