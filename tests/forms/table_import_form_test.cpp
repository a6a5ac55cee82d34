/*
 * Tests TableImportForm, which opens a text table or a WAV file, proposes a format (lines to skip,
 * delimiter, decimal comma) and reads one column into values. It also reports the sampling time, a
 * status text, notes, a preview and the first line and column that could not be read. One long
 * test follows a scope CSV through a changed skip count and changed columns, then a WAV file, then
 * a missing file. The other tests cover a decimal comma in a one-column file, and a first line
 * longer than the block the detection reads first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/TableImportForm.h"
#include "tests/ScratchFolder.h"
#include "tests/import/WavBytes.h"

namespace zel {
namespace {

using testing_support::ScratchFolder;

// An oscilloscope's export: metadata lines, a blank line, a header, time and value, CR LF.
const std::string kScopeCsv =
    "Model,DSO-1\r\nSample Interval,1.0E-06\r\nRecord Length,5\r\n\r\nTIME,CH1\r\n"
    "0.000000E+00,0.5\r\n1.000000E-06,0.25\r\n2.000000E-06,-0.125\r\n3.000000E-06,1\r\n"
    "4.000000E-06,2\r\n";

// The proposal skips the three metadata lines, the blank line and the header, which is 5 lines.
// The time column gives steps of 1e-6 s, which is a sampling time of 1000 ns.
TEST(TableImportForm, ProposesReadsAtEveryChangeAndNamesTheProblem) {
  ScratchFolder folder;
  TableImportForm form;
  ASSERT_TRUE(form.Open(folder.Add("scope.csv", kScopeCsv)));
  EXPECT_FALSE(form.IsSound());
  EXPECT_EQ(form.Format().skipLines, 5u);
  EXPECT_EQ(form.ColumnCount(), 2u);
  EXPECT_EQ(form.ColumnLabels(), (std::vector<std::string>{"1: TIME", "2: CH1"}));
  ASSERT_TRUE(form.Readable()) << form.StatusText();
  EXPECT_EQ(std::vector<double>(form.Values().begin(), form.Values().end()),
            (std::vector<double>{0.5, 0.25, -0.125, 1, 2}));
  EXPECT_EQ(form.SamplingTime(), 1000);
  EXPECT_NE(form.StatusText().find("5 個の値"), std::string::npos) << form.StatusText();
  // The preview shows all 10 lines and marks the 5 skipped ones, so row 4 is the header and row 5
  // the first data row.
  const std::vector<TableImportForm::PreviewRow> rows = form.Preview();
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_TRUE(rows[4].skipped);
  EXPECT_FALSE(rows[5].skipped);
  EXPECT_EQ(rows[5].cells, (std::vector<std::string>{"0.000000E+00", "0.5"}));

  form.SetSkipLines(4);
  EXPECT_FALSE(form.Readable());
  EXPECT_EQ(form.Problem().line, 5u);
  EXPECT_EQ(form.Problem().column, 1u);
  EXPECT_NE(form.StatusText().find("5 行目、1 列目：「TIME」"), std::string::npos);
  form.SetSkipLines(5);
  // With no time column the sampling time is 0. Choosing column 1 reads the times themselves as
  // values, so value 1 is 1e-6.
  form.SetTimeColumn(0);
  form.SetColumn(1);
  ASSERT_TRUE(form.Readable());
  EXPECT_EQ(form.SamplingTime(), 0);
  EXPECT_EQ(form.Values()[1], 1e-6);

  // The WAV holds two channels with the frames (1, 2) and (3, 4). Column 2 is the second channel,
  // so value 1 is 4 / 32768. 1e9 ns / 44100 Hz is 22675.7 ns, which rounds to 22676. The preview
  // holds one row per frame.
  ASSERT_TRUE(form.Open(folder.Add("s.wav", testing_support::Wav16(2, 44100, {1, 2, 3, 4}))));
  EXPECT_TRUE(form.IsSound());
  EXPECT_EQ(form.ColumnCount(), 2u);
  form.SetColumn(2);
  ASSERT_TRUE(form.Readable()) << form.StatusText();
  EXPECT_EQ(form.Values()[1], 4 / 32768.0);
  EXPECT_EQ(form.SamplingTime(), 22676);
  ASSERT_EQ(form.Notes().size(), 1u);
  EXPECT_NE(form.Notes()[0].text.find("44100 Hz　→　22676 nS"), std::string::npos);
  EXPECT_EQ(form.Preview().size(), 2u);

  // Open returns false for a file that does not exist and leaves the reason in Message().
  EXPECT_FALSE(form.Open((folder / "missing.csv").string()));
  EXPECT_EQ(form.Message(), "ファイルオープンエラーです。");
}

}  // namespace
// The dialog proposes a decimal comma for a column of "1,25": the values, not the integers
// before the commas.
TEST(TableImportForm, ProposesADecimalCommaForOneColumn) {
  ScratchFolder folder;
  TableImportForm form;
  // Each line holds one value with a comma in it. Reading the comma as a decimal mark gives one
  // column of fractions rather than two columns of integers.
  ASSERT_TRUE(form.Open(folder.Add("comma.csv", "Spannung\n1,25\n2,50\n-0,125\n3,75\n")));
  EXPECT_TRUE(form.Format().decimalComma);
  EXPECT_EQ(form.ColumnCount(), 1u);
  EXPECT_TRUE(form.DecimalCommaLikely());
  EXPECT_EQ(std::vector<double>(form.Values().begin(), form.Values().end()),
            (std::vector<double>{1.25, 2.5, -0.125, 3.75}));
}

// Detection reads on past its first block until the first line ends, however long it is.
TEST(TableImportForm, DetectsTheShapeOfALineLongerThanTheFirstBlock) {
  ScratchFolder folder;
  std::string row;
  // The row holds 200000 fields joined by semicolons, which is far longer than the first block
  // read. The second file has no final line break at all.
  for (int i = 0; i < 200000; ++i) row += (i == 0 ? "" : ";") + std::to_string(i);
  TableImportForm form;
  ASSERT_TRUE(form.Open(folder.Add("row.csv", row + "\n" + row + "\n")));
  EXPECT_EQ(form.Format().delimiter, TableDelimiter::Semicolon);
  EXPECT_EQ(form.ColumnCount(), 200000u);
  ASSERT_TRUE(form.Open(folder.Add("one.csv", row)));
  EXPECT_EQ(form.ColumnCount(), 200000u);
}

}  // namespace zel
