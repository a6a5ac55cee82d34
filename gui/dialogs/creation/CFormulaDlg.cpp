#include "gui/dialogs/creation/CFormulaDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <limits>

#include "forms/FormulaForm.h"
#include "gui/kit/FormControls.h"

namespace zel {

namespace {

// The formula row runs under the preview across the dialog, in dialog units.
constexpr int kFormulaRow = 280;
constexpr int kFormulaX = 40;
constexpr int kFormulaWidth = 420;
constexpr int kErrorRow = 297;

const char* const kVariables[] = {
    "t：開始からの時間 [S]",   "T：期間の長さ [S]",     "n：サンプル番号 (0～)",
    "s：サンプリング時間 [S]", "x：現在の波形の値 [V]", "pi, e, sin, exp, ?: など",
};

}  // namespace

CFormulaDlg::CFormulaDlg(FormulaForm& form, QWidget* parent)
    : CCreationDlg(form, false, kHeight, parent), formula_(form) {
  using namespace formula_ids;
  int y = 58;
  for (const char* text : kVariables) {
    AddLabel(QString::fromUtf8(text), kCaptionX, y, kMarkX - kCaptionX);
    y += 11;
  }
  PlaceCreate(130);

  AddLabel(QStringLiteral("数式："), kCaptionX, kFormulaRow + 2, kFormulaX - kCaptionX);
  auto* history = new QComboBox(this);
  history->setObjectName(ControlName(kHistory));
  history->setEditable(true);
  // The list only offers the last formulas; typing never adds to it.
  history->setInsertPolicy(QComboBox::NoInsert);
  history->setGeometry(du_.Rect(kFormulaX, kFormulaRow, kFormulaWidth, 12));
  QLineEdit* edit = AddEdit(kExpression, kFormulaX, kFormulaRow, kFormulaWidth);
  history->setLineEdit(edit);
  // A remembered formula comes only from a pick in the list: completing inline would turn a
  // typed "3" into the remembered "3*exp(…)" the moment 作成 is pressed.
  history->setCompleter(nullptr);
  // A pasted text is never cut: the form refuses one over the limit, naming it.
  edit->setMaxLength(std::numeric_limits<int>::max());
  {
    // The items alone do not change the formula: the form shows its own text at opening.
    const QSignalBlocker block(edit);
    for (const std::string& formula : form.History())
      history->addItem(QString::fromStdString(formula));
  }
  AddMark(kExpressionMark, kFormulaX + kFormulaWidth + 3, kFormulaRow);
  MakeLabel(this, QString(), du_.Rect(kFormulaX, kErrorRow, kFormulaWidth, 9), kExpressionError)
      ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CFormulaDlg::Refresh() {
  CCreationDlg::Refresh();
  ShowLabels(this, {{formula_ids::kExpressionError, &formula_.ExpressionError()}});
}

}  // namespace zel
