// The status-window switch (record 86 and printer data "SWEnable"), the
// names of custom paper types and bins ("PType", "Bin" lists, bytes written
// by hand), the double-byte code page switch (record 100) and the web
// address kept per user ("WebIP").
#include <gtest/gtest.h>

#include <string>

#include "listbytes.h"
#include "tests/pclui_request/requestrig.h"

namespace {

// Checks requests whose results land in different stores: option records, printer data and the
// user's registry. Each test sets a node or record, sends a get or set through the engine, then
// reads the store or node back directly. Nodes and records are often changed between two requests,
// so that a stale value cannot pass for a fresh answer.
const char kTree[] =
    "DeviceContext\n"
    "  SettingsChanged: bool 0\n"
    "Status: bool 0\n"
    "Types\n"
    "  T7\n"
    "    pclid: short 7\n"
    "    Name: string\n"
    "      Default: string Plain\n"
    "Codepage: option none\n"
    "  Options\n"
    "    none\n"
    "      pclid: short 0\n"
    "    japanese\n"
    "      pclid: short 932\n"
    "Web: string\n";

class NamesTest : public RequestTest {
 protected:
  // The model comes first because StartEngine registers the handler with the context that
  // OpenModelWith leaves open.
  void SetUp() override {
    RequestTest::SetUp();
    ASSERT_TRUE(OpenModelWith({86, 100})) << "no model carries the status and code page records";
    StartEngine(kTree);
  }
  // Failures come back as marker texts, so a comparison shows which step failed. The size is in
  // bytes, and a value that does not fit the buffer also reads as "<absent>".
  std::u16string WebValue() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Torvane\\Printers\\Tvr PCL Sheet", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
      return u"<no key>";
    WCHAR text[128] = {};
    DWORD size = sizeof text, type = 0;
    const LONG read = RegQueryValueExW(key, u"WebIP", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS && type == REG_SZ ? std::u16string(text) : u"<absent>";
  }
};

TEST_F(NamesTest, StatusSwitchReachesPrinterDataOnlyWhenSet) {
  // The tree starts with "bool 0", so the "bool 1" below must come from the record.
  PutRecWord(86, 6, 1);
  EXPECT_EQ(Send(2090, UIREQ_GET, u"\\Status"), 0);
  EXPECT_EQ(ValueAt(u"\\Status"), "bool 1");
  EXPECT_TRUE(PrinterValue("SWEnable").empty()) << "a get wrote printer data";
  ASSERT_EQ(At(u"\\Status")->Value()->SetBool(0), 0);
  EXPECT_EQ(Send(2090, UIREQ_SET, u"\\Status"), 0);
  EXPECT_EQ(RecWord(86, 6), 0);
  EXPECT_EQ(PrinterValue("SWEnable"), Bytes{0});
  ASSERT_EQ(At(u"\\Status")->Value()->SetBool(1), 0);
  EXPECT_EQ(Send(2090, UIREQ_SET, u"\\Status"), 0);
  EXPECT_EQ(PrinterValue("SWEnable"), Bytes{1});
  EXPECT_EQ(Send(2090, UIREQ_ACTION, u"\\Status"), E_INVALIDARG);
}

TEST_F(NamesTest, ACustomNameIsStoredUnderItsIdAndTheDefaultDeletesIt) {
  // Both codes use the same node, whose sibling "pclid" gives the id 7. Each pass ends with the
  // default name and an empty list, ready for the next.
  for (const auto& [code, list] : {std::pair{2120L, "PType"}, std::pair{2130L, "Bin"}}) {
    EXPECT_EQ(Send(code, UIREQ_GET, u"\\Types\\T7\\Name"), 0) << list;
    EXPECT_EQ(ValueAt(u"\\Types\\T7\\Name"), "string Plain") << list;
    ASSERT_EQ(At(u"\\Types\\T7\\Name")->Value()->SetString(u"Heavy"), 0);
    EXPECT_EQ(Send(code, UIREQ_SET, u"\\Types\\T7\\Name"), 0) << list;
    // The items take 7 and 11 bytes and the end item 5, so this record is 25 bytes long with its
    // length field.
    EXPECT_EQ(PrinterValue(list), ListRecord({ListItem(1, Le16(7)), ListItem(2, Text("Heavy"))})) << list;
    // Emptying the node makes the next get fetch "Heavy" from the list.
    ASSERT_EQ(At(u"\\Types\\T7\\Name")->Value()->SetString(u""), 0);
    EXPECT_EQ(Send(code, UIREQ_GET, u"\\Types\\T7\\Name"), 0) << list;
    EXPECT_EQ(ValueAt(u"\\Types\\T7\\Name"), "string Heavy") << list;
    ASSERT_EQ(At(u"\\Types\\T7\\Name")->Value()->SetString(u"Plain"), 0);
    // Storing a name answers 0, but going back to the default answers 1.
    EXPECT_EQ(Send(code, UIREQ_SET, u"\\Types\\T7\\Name"), 1) << list;
    EXPECT_TRUE(PrinterValue(list).empty()) << list;
  }
}

TEST_F(NamesTest, CodePageSwitchFollowsTheChosenPclId) {
  PutRecWord(100, 6, 1);
  // Under code page 1252 no double-byte page is in force: "pclid" 0.
  EXPECT_EQ(Send(3100, UIREQ_GET, u"\\Codepage"), 0);
  EXPECT_EQ(ValueAt(u"\\Codepage"), "option none");
  UINODE* node = At(u"\\Codepage");
  ASSERT_EQ(node->Value()->SetOption(node->Find(u".\\Options\\japanese")), 0);
  // Cleared so that the 1 below can come from the set alone; the record holds a switch, not the
  // chosen "pclid" 932.
  PutRecWord(100, 6, 0);
  EXPECT_EQ(Send(3100, UIREQ_SET, u"\\Codepage"), 0);
  EXPECT_EQ(RecWord(100, 6), 1);
}

TEST_F(NamesTest, TheWebAddressIsStoredPerUserAndTheSetAnswersInvalidArg) {
  ASSERT_EQ(At(u"\\Web")->Value()->SetString(u"http://tvr-printer/status"), 0);
  EXPECT_EQ(Send(8000, UIREQ_SET, u"\\Web"), E_INVALIDARG);
  EXPECT_EQ(WebValue(), u"http://tvr-printer/status");
  // Cleared in the node alone, so the get has to bring the address back from the registry.
  ASSERT_EQ(At(u"\\Web")->Value()->SetString(u""), 0);
  EXPECT_EQ(Send(8000, UIREQ_GET, u"\\Web"), 0);
  EXPECT_EQ(ValueAt(u"\\Web"), "string http://tvr-printer/status");
  EXPECT_EQ(Send(8000, UIREQ_ACTION, u"\\Web"), E_INVALIDARG);
}

}  // namespace
