#include "wave/FormulaExpression.h"

#include <cctype>
#include <cmath>
#include <numbers>
#include <vector>

#include "wave/FormulaErrorCodes.h"
#include "wave/FormulaLibrary.h"

namespace zel {

namespace {

double Atan2(double y, double x) {
  return std::atan2(y, x);
}
double Floor(double v) {
  return std::floor(v);
}
double Ceil(double v) {
  return std::ceil(v);
}
// Halves away from zero, as engineers' tools round.
double Round(double v) {
  return std::round(v);
}
// The remainder with the sign of the dividend.
double Rem(double a, double b) {
  return std::fmod(a, b);
}

std::string TooLongText() {
  return "式が長すぎます（" + std::to_string(FormulaExpression::kMaxLength) + " 文字まで）";
}

// Characters of a UTF-8 text up to a byte offset: positions are counted as the user sees
// them, so a full-width character before the fault counts once.
std::size_t CharactersBefore(const std::string& text, std::size_t bytes) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < bytes && i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
  }
  return count;
}

// The faulty token as the user typed it, read from the text at the fault: a name or number,
// or else one operator or character. A long one is shortened so the message stays readable.
std::string TokenAt(const std::string& text, std::size_t at) {
  constexpr std::size_t kShown = 32;
  if (at >= text.size()) return {};
  const auto word = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.';
  };
  std::size_t end = at;
  if (word(text[at])) {
    while (end < text.size() && word(text[end])) ++end;
  } else {
    end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  if (end - at <= kShown) return text.substr(at, end - at);
  return text.substr(at, kShown) + "…";
}

std::string Describe(int code, const std::string& token) {
  const std::string quoted = token.empty() ? std::string() : " \"" + token + "\"";
  switch (code) {
    case formula_error::kUnexpectedOperator:
      return "予期しない演算子" + quoted;
    case formula_error::kUnassignableToken:
      return "不明な名前または記号" + quoted;
    case formula_error::kUnexpectedEof:
    case formula_error::kEmptyExpression:
      return "式が途中で終わっています";
    case formula_error::kUnexpectedArgSep:
      return "予期しない \",\"";
    case formula_error::kUnexpectedArg:
    case formula_error::kUnexpectedVal:
    case formula_error::kUnexpectedVar:
      return "予期しない値" + quoted;
    case formula_error::kUnexpectedParens:
      return "予期しない括弧" + quoted;
    case formula_error::kMissingParens:
      return "括弧が閉じていません";
    case formula_error::kUnexpectedFun:
      return "予期しない関数" + quoted;
    case formula_error::kTooManyParams:
      return "関数の引数が多すぎます" + quoted;
    case formula_error::kTooFewParams:
      return "関数の引数が足りません" + quoted;
    case formula_error::kUnexpectedConditional:
    case formula_error::kMissingElseClause:
    case formula_error::kMisplacedColon:
      return "\"?\" と \":\" の組が正しくありません";
    case formula_error::kExpressionTooLong:
      return TooLongText();
    case formula_error::kIdentifierTooLong:
      return "名前が長すぎます" + quoted;
    case formula_error::kInvalidCharactersFound:
      return "使えない文字があります";
    default:
      return "式を読めません";
  }
}

// muparser folds an "&&" or "||" of two constants as integers (0.5 && 1 gives 0) but
// evaluates it on doubles otherwise (a fraction is true). Adding the hidden zero variable to
// every right operand keeps muparser from folding these operators, so both ways agree. The
// text muparser reads and where each insertion lies, to give positions in the user's text.
struct LogicText {
  std::string text;
  std::vector<std::size_t> insertedAt;  // offsets in the user's text, ascending
};

constexpr char kHiddenZero[] = "@+";
constexpr std::size_t kHiddenZeroLength = sizeof kHiddenZero - 1;

LogicText GuardLogicOperators(const std::string& text) {
  LogicText guarded;
  guarded.text.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    guarded.text += text[i];
    const bool pair = i + 1 < text.size() && text[i + 1] == text[i];
    if (pair && (text[i] == '&' || text[i] == '|')) {
      guarded.text += text[++i];
      guarded.text += kHiddenZero;
      guarded.insertedAt.push_back(i + 1);
    }
  }
  return guarded;
}

// The user's byte offset of an offset in the guarded text; one inside an insertion is the
// place it was inserted at.
std::size_t UserOffset(const LogicText& guarded, std::size_t at) {
  std::size_t shift = 0;
  for (const std::size_t inserted : guarded.insertedAt) {
    const std::size_t start = inserted + shift;
    if (at < start) break;
    if (at < start + kHiddenZeroLength) return inserted;
    shift += kHiddenZeroLength;
  }
  return at - shift;
}

double Not(double v) {
  return v == 0 ? 1.0 : 0.0;
}

std::size_t Characters(const std::string& text) {
  return CharactersBefore(text, text.size());
}

bool Blank(const std::string& text) {
  return text.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

// The parser with the variables it reads: muparser keeps their addresses, so they live
// beside it and never move.
struct FormulaExpression::Parser {
  explicit Parser(const FormulaLibrary& library)
      : mu(library), handle(mu.create(muBASETYPE_FLOAT)) {
    mu.define_var(handle, "t", &t);
    mu.define_var(handle, "T", &length);
    mu.define_var(handle, "n", &n);
    mu.define_var(handle, "s", &s);
    mu.define_var(handle, "x", &x);
    // "@" names the hidden zero only: Parse refuses it in the user's text.
    mu.define_name_chars(handle,
                         "0123456789_abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ@");
    mu.define_var(handle, "@", &zero);
    mu.define_infix(handle, "!", Not, 1);
    mu.define_const(handle, "pi", std::numbers::pi);
    mu.define_const(handle, "e", std::numbers::e);
    mu.define_fun2(handle, "atan2", Atan2, 1);
    mu.define_fun1(handle, "floor", Floor, 1);
    mu.define_fun1(handle, "ceil", Ceil, 1);
    mu.define_fun1(handle, "round", Round, 1);
    mu.define_fun2(handle, "rem", Rem, 1);
  }
  ~Parser() { mu.release(handle); }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  const FormulaLibrary& mu;
  muParserHandle_t handle;
  double t = 0;
  double length = 0;
  double n = 0;
  double s = 0;
  double x = 0;
  double zero = 0;
};

FormulaExpression::FormulaExpression() = default;

FormulaExpression::~FormulaExpression() = default;

bool FormulaExpression::Parse(const std::string& text, FormulaError& error) {
  parsed_ = false;
  usesPresentValue_ = false;
  if (Blank(text)) {
    error = {1, "数式を入力してください"};
    return false;
  }
  if (Characters(text) > kMaxLength) {
    error = {kMaxLength + 1, TooLongText()};
    return false;
  }
  if (const std::size_t at = text.find('@'); at != std::string::npos) {
    error.position = CharactersBefore(text, at) + 1;
    error.text = "数式の " + std::to_string(error.position) + " 文字目に誤りがあります（" +
                 Describe(formula_error::kInvalidCharactersFound, {}) + "）";
    return false;
  }
  // muparser is loaded when the first formula is read.
  if (!parser_) {
    std::string why;
    const FormulaLibrary* library = BindFormulaLibrary(why);
    if (library == nullptr) {
      error = {1, "数式を読めません（" + why + "）"};
      return false;
    }
    parser_ = std::make_unique<Parser>(*library);
  }
  const FormulaLibrary& mu = parser_->mu;
  const muParserHandle_t handle = parser_->handle;
  const LogicText guarded = GuardLogicOperators(text);
  mu.set_expr(handle, guarded.text.c_str());
  // error() clears the fault as it tells it, so it is asked once after each call. muparser
  // reads the whole text only on its first evaluation.
  bool refused = mu.error(handle);
  if (!refused) {
    mu.eval(handle);
    refused = mu.error(handle);
  }
  if (refused) {
    const int reported = mu.error_pos(handle);
    const std::size_t at =
        UserOffset(guarded, reported < 0 ? 0 : static_cast<std::size_t>(reported));
    error.position = CharactersBefore(text, at) + 1;
    error.text = "数式の " + std::to_string(error.position) + " 文字目に誤りがあります（" +
                 Describe(mu.error_code(handle), TokenAt(text, at)) + "）";
    return false;
  }
  const int used = mu.expr_var_num(handle);
  for (int i = 0; i < used; ++i) {
    const char* name = nullptr;
    double* variable = nullptr;
    mu.expr_var(handle, static_cast<unsigned>(i), &name, &variable);
    usesPresentValue_ = usesPresentValue_ || variable == &parser_->x;
  }
  parsed_ = true;
  return true;
}

uint32_t FormulaExpression::Evaluate(double* out, uint32_t count, uint32_t samplingTime,
                                     int64_t length, const double* present, uint32_t presentCount) {
  if (!parsed_) return 0;
  Parser& p = *parser_;
  p.length = static_cast<double>(length) / 1e9;
  p.s = static_cast<double>(samplingTime) / 1e9;
  for (uint32_t i = 0; i < count; ++i) {
    // The sample's time is exact in ns, then divided once.
    p.t = static_cast<double>(int64_t{i} * samplingTime) / 1e9;
    p.n = i;
    p.x = (present != nullptr && i < presentCount) ? present[i] : 0.0;
    const double v = p.mu.eval(p.handle);
    if (!std::isfinite(v)) return i;
    out[i] = v;
  }
  return count;
}

}  // namespace zel
