#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <functional>

// Helpers for Qt tests that drive modal dialogs opened by a command.

// A dialog's control by its number.
template <typename W>
W* Control(QWidget* dialog, int id) {
  return dialog->findChild<W*>(QString::number(id));
}

// Runs `act` on the next modal window (dialog or message box) once it is open.
inline void WhenModal(std::function<void(QWidget*)> act) {
  QTimer::singleShot(0, [act] {
    QWidget* modal = QApplication::activeModalWidget();
    QVERIFY(modal);
    act(modal);
  });
}
