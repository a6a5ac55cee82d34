/*
 * Lists and reads the real numeric variables of MATLAB files through libmatio entry points bound
 * at run time. ListMatVariables walks the info of each top-level variable, reading structs in full
 * so that their fields can be descended, and records names, shapes and element types.
 * ReadMatColumn lists the file first to check the requested name, then reopens it, reads the
 * top-level variable and follows each dotted field name. It checks the element size and that the
 * data holds rows × columns elements, and converts one column to doubles.
 */
#include "import/MatFile.h"

#include <cstring>
#include <memory>

#include "import/MatLibrary.h"

namespace zel {
namespace {

// Names the ten numeric classes that are taken in; any other class gives nullptr, which Numeric
// uses to refuse it.
const char* TypeName(matio_classes c) {
  switch (c) {
    case MAT_C_DOUBLE:
      return "double";
    case MAT_C_SINGLE:
      return "single";
    case MAT_C_INT8:
      return "int8";
    case MAT_C_UINT8:
      return "uint8";
    case MAT_C_INT16:
      return "int16";
    case MAT_C_UINT16:
      return "uint16";
    case MAT_C_INT32:
      return "int32";
    case MAT_C_UINT32:
      return "uint32";
    case MAT_C_INT64:
      return "int64";
    case MAT_C_UINT64:
      return "uint64";
    default:
      return nullptr;
  }
}

// A real numeric array of one or two dimensions.
bool Numeric(const matvar_t* v) {
  // Complex arrays and ranks other than 2 are left out; vectors arrive as rank 2, as 1 × N or N ×
  // 1.
  return v && TypeName(v->class_type) && !v->isComplex && v->rank == 2;
}

double Element(const matvar_t* v, std::size_t i) {
  // Element i lies i × data_size bytes in; memcpy reads it without relying on alignment.
  const auto* p =
      static_cast<const unsigned char*>(v->data) + i * static_cast<std::size_t>(v->data_size);
  const auto get = [p]<typename T>(T) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return static_cast<double>(value);
  };
  switch (v->class_type) {
    case MAT_C_DOUBLE:
      return get(double{});
    case MAT_C_SINGLE:
      return get(float{});
    case MAT_C_INT8:
      return get(int8_t{});
    case MAT_C_UINT8:
      return get(uint8_t{});
    case MAT_C_INT16:
      return get(int16_t{});
    case MAT_C_UINT16:
      return get(uint16_t{});
    case MAT_C_INT32:
      return get(int32_t{});
    case MAT_C_UINT32:
      return get(uint32_t{});
    case MAT_C_INT64:
      return get(int64_t{});
    // Once Numeric has passed the variable, uint64 is the only class left for this branch.
    default:
      return get(uint64_t{});
  }
}

// Bytes per element of each class, compared with data_size before any element is read; int8 and
// uint8 fall through to 1.
std::size_t ClassSize(matio_classes c) {
  switch (c) {
    case MAT_C_DOUBLE:
    case MAT_C_INT64:
    case MAT_C_UINT64:
      return 8;
    case MAT_C_SINGLE:
    case MAT_C_INT32:
    case MAT_C_UINT32:
      return 4;
    case MAT_C_INT16:
    case MAT_C_UINT16:
      return 2;
    default:
      return 1;
  }
}

// MATLAB has no 1-D arrays: a 1 x N row counts as one column of N values.
void Shape(const matvar_t* v, uint64_t& rows, uint64_t& columns) {
  rows = v->dims[0];
  columns = v->dims[1];
  // Example: dims 1 × 500 become 500 rows and 1 column; 500 × 1 stays as it is.
  if (rows == 1) std::swap(rows, columns);
}

void Collect(const MatLibrary& m, matvar_t* v, const std::string& name,
             std::vector<ArrayEntry>& out) {
  if (Numeric(v)) {
    ArrayEntry e;
    e.name = name;
    Shape(v, e.rows, e.columns);
    e.type = TypeName(v->class_type);
    out.push_back(e);
    return;
  }
  // Only a 1 × 1 struct is descended; struct arrays and non-numeric classes add nothing.
  if (v->class_type != MAT_C_STRUCT || v->rank != 2 || v->dims[0] * v->dims[1] != 1) return;
  const unsigned fields = m.fieldCount(v);
  char* const* names = m.fieldNames(v);
  // Field names are joined with dots, so field ch1 of field a of struct s is listed as "s.a.ch1".
  for (unsigned f = 0; f < fields && names; ++f)
    if (matvar_t* field = m.fieldByName(v, names[f], 0))
      Collect(m, field, name + "." + names[f], out);
}

// Deleters that hand the open file and the read variables back to libmatio through the bound entry
// points.
struct Closer {
  const MatLibrary* m;
  void operator()(mat_t* mat) const { m->close(mat); }
};
struct Freer {
  const MatLibrary* m;
  void operator()(matvar_t* v) const { m->free(v); }
};

}  // namespace

bool LooksLikeMat(std::string_view head) {
  return head.starts_with("MATLAB 5.0 MAT-file") || head.starts_with("MATLAB 7.3 MAT-file");
}

bool ListMatVariables(const std::filesystem::path& path, std::vector<ArrayEntry>& variables,
                      std::string& message) {
  variables.clear();
  std::string why;
  const MatLibrary* m = BindMatLibrary(why);
  if (!m) {
    message = "MATLAB ファイルを読み込めません。（" + why + "）";
    return false;
  }
  std::unique_ptr<mat_t, Closer> mat(m->open(path.c_str(), MAT_ACC_RDONLY), Closer{m});
  if (!mat) {
    message = "MATLAB ファイルを読み込めません。";
    return false;
  }
  while (matvar_t* info = m->readNextInfo(mat.get())) {
    std::unique_ptr<matvar_t, Freer> held(info, Freer{m});
    // Variables without a name cannot be listed or read by name, so they are skipped.
    if (!info->name) continue;
    // The fields of a struct are known once the struct is read whole.
    if (info->class_type == MAT_C_STRUCT) {
      // The info alone carries no struct fields, so the struct is read again by name before it is
      // descended.
      std::unique_ptr<matvar_t, Freer> whole(m->read(mat.get(), info->name), Freer{m});
      if (whole) Collect(*m, whole.get(), info->name, variables);
    } else {
      Collect(*m, info, info->name, variables);
    }
  }
  return true;
}

bool ReadMatColumn(const std::filesystem::path& path, const std::string& name, uint64_t column,
                   std::span<double> values, std::size_t& count, bool& truncated,
                   std::string& message) {
  count = 0;
  truncated = false;
  std::vector<ArrayEntry> found;
  // The listing both checks the name and supplies the comma-joined names shown in the not-found
  // message.
  if (!ListMatVariables(path, found, message)) return false;
  std::string list;
  for (const ArrayEntry& e : found) list += (list.empty() ? "" : ", ") + e.name;
  const auto notFound = [&] {
    message = "MATLAB ファイルに変数 " + name +
              " がありません（数値の変数: " + (list.empty() ? "なし" : list) + "）。";
    return false;
  };
  bool listed = false;
  for (const ArrayEntry& e : found) listed = listed || e.name == name;
  if (!listed) return notFound();

  std::string what;
  const MatLibrary* m = BindMatLibrary(what);
  std::unique_ptr<mat_t, Closer> mat(m->open(path.c_str(), MAT_ACC_RDONLY), Closer{m});
  const std::size_t dot = name.find('.');
  const std::string top = name.substr(0, dot);
  // Only the text before the first dot names a top-level variable; the file is opened a second
  // time to read it.
  std::unique_ptr<matvar_t, Freer> held(mat ? m->read(mat.get(), top.c_str()) : nullptr, Freer{m});
  matvar_t* v = held.get();
  // Each step looks up the name between the current dot and the next one: for "s.a.ch1" it looks
  // up a and then ch1. When no dot follows, next is npos and substr takes the rest.
  for (std::size_t at = dot; v && at != std::string::npos;) {
    const std::size_t next = name.find('.', at + 1);
    v = m->fieldByName(v, name.substr(at + 1, next - at - 1).c_str(), 0);
    at = next;
  }
  if (!Numeric(v) || !v->data ||
      static_cast<std::size_t>(v->data_size) != ClassSize(v->class_type)) {
    message = "MATLAB ファイルの変数 " + name + " を読み込めません。";
    return false;
  }
  uint64_t rows = 0, columns = 0;
  Shape(v, rows, columns);
  // Checked by division so that rows × columns cannot overflow: the stored element count, nbytes /
  // data_size, must cover every row of every column.
  if (columns != 0 && rows > v->nbytes / static_cast<std::size_t>(v->data_size) / columns) {
    message = "MATLAB ファイルの変数 " + name + " を読み込めません。";
    return false;
  }
  if (column < 1 || column > columns) {
    message = "変数 " + name + " に " + std::to_string(column) + " 列目がありません（" +
              std::to_string(columns) + " 列）。";
    return false;
  }
  // MATLAB keeps each column together.
  count = rows < values.size() ? static_cast<std::size_t>(rows) : values.size();
  // count is the smaller of rows and values.size(); truncated tells the caller that rows beyond
  // the buffer were dropped.
  truncated = rows > values.size();
  // Example: column 2 of a 100-row array starts at element 100.
  const std::size_t first = static_cast<std::size_t>((column - 1) * rows);
  for (std::size_t i = 0; i < count; ++i) values[i] = Element(v, first + i);
  return true;
}

}  // namespace zel
