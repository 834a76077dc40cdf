// The settings trees of the watermark request tests: the engine's templates,
// the document's choice lists, a stored watermark's node with its properties
// and the add procedure, as the engine's description files would lay them
// out.
#pragma once

#include <string>

#include "psui/request/wm_lists.h"
#include "req2test.h"
#include "uitree.h"

// Indents every line of `text` by `levels` steps.
inline std::string Indent(const std::string& text, int levels) {
  std::string out, pad(2 * levels, ' ');
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out += pad + text.substr(start, end - start) + "\n";
    start = end + 1;
  }
  return out;
}

// A selection with "on" and "off".
inline std::string OnOff(const std::string& name) {
  return name + "\n  Options\n    on\n    off\n";
}

// A face with the lists of its properties.
inline std::string FontEntry(const std::string& face) {
  return face + "\n" +
         Indent("resId = s " + face + "\nSize\n  Options\n    _36 = n 36\n    _72 = n 72\n"
                "CharSet\n  Options\n    Default = n 1\n" +
                    OnOff("Bold") + OnOff("Italic") + OnOff("Underline") + OnOff("Outline") + OnOff("Strikeout"),
                1);
}

// The choice list of the first or second watermark.
inline std::string ChoiceList(const std::string& name) {
  return name +
         "\n"
         "  Options\n"
         "    wmnone\n"
         "      wmId = s !none_$!\n"
         "      orgin = s builtin\n"
         "    Draft\n"
         "      wmId = s Draft\n"
         "      orgin = s builtin\n"
         "    MineUser\n"
         "      wmId = s Mine\n"
         "      orgin = s user\n"
         "    MineAdmin\n"
         "      wmId = s Mine\n"
         "      orgin = s admin\n";
}

// The plain properties of a watermark node.
inline std::string PlainProperties() {
  return "resId = s\n"
         "Angle = n 0\n"
         "Units\n  Options\n    inch\n    metric\n"
         "X = n 0\n"
         "Y = n 0\n"
         "Color\n  Options\n    black\n      COLORREF = c 0\n    red\n      COLORREF = c 255\n"
         "Intensity = n 100\n";
}

// A stored watermark's node numbered `number` of the list `orgin`, its font
// Arial chosen.
inline std::string StoredWatermark(const std::string& number, const std::string& name, const std::string& orgin) {
  std::string font = "\\PrinterSpec\\Watermarks\\" + number + "\\Font";
  return number + "\n" +
         Indent("wmId = s " + name + "\npsId = s " + name + "\norgin = s " + orgin + "\n" + PlainProperties() +
                    "Font = r " + font + "\\Options\\Arial\n" + "  Options\n" +
                    Indent(FontEntry("Arial") + FontEntry("Courier"), 2) + "  Size\n  CharSet\n" +
                    Indent(std::string("Bold\nItalic\nUnderline\nOutline\nStrikeout\n"), 1),
                1);
}

inline std::string WatermarkTree(const std::string& stored = "") {
  return "DeviceContext\n"
         "  SettingsChanged = l 0\n"
         "  MasterUnits = l 1200\n"
         "Templates\n"
         "  Watermark\n" +
         Indent("wmId = s\npsId = s\norgin = s\n" + PlainProperties(), 2) +
         "  WatermarkFont\n"
         "    resId = s\n"
         "PrinterSpec\n"
         "  Watermarks\n" +
         Indent(stored, 2) +
         "  WatermarkFonts\n" +
         Indent(FontEntry("Arial") + FontEntry("Courier"), 2) +
         "PrivateDevmode\n"
         "  Watermarks = r \\PrivateDevmode\\Watermarks\\Options\\FirstOther\n"
         "    Options\n"
         "      None\n"
         "      AllPages\n"
         "      OddEven\n"
         "      FirstOther\n"
         "    NextId = n 1\n" +
         Indent(ChoiceList("Watermark1") + ChoiceList("Watermark2"), 2) +
         "Procedures\n"
         "  AddWatermark\n" +
         Indent("wmId = s\n" + PlainProperties() + "Font\n  Options\n" + Indent(FontEntry("Arial") + FontEntry("Courier"), 2) +
                    Indent(std::string("Size\nCharSet\nBold\nItalic\nUnderline\nOutline\nStrikeout\n"), 1) +
                    "Watermark\n",
                2);
}

// The fixture of the watermark request tests: a sheet context and a tree.
class WmRequestTest : public Req2Test {
 protected:
  void Build(const std::string& stored = "") {
    tree_ = MakeTestTree(WatermarkTree(stored));
    ASSERT_NE(tree_->At("\\PrivateDevmode\\Watermarks\\NextId"), nullptr);
  }
  HRESULT Send(HRESULT (*routine)(UIREQUEST*), const std::string& path, DWORD direction) {
    UIREQUEST request = MakeRequest(tree_.get(), path, direction, ui_);
    EXPECT_NE(request.node, nullptr) << path;
    return routine(&request);
  }
  // Sets the node's value to a reference to the node at `target`.
  void Choose(const std::string& path, const std::string& target) {
    UITYPEDVALUE value{};
    value.type = UITV_NODE;
    value.value.node = tree_->At(target);
    ASSERT_NE(value.value.node, nullptr) << target;
    tree_->At(path)->SetValue(&value);
  }
  void SetString(const std::string& path, const char16_t* text) { tree_->At(path)->Value()->SetString(text); }
  void SetShort(const std::string& path, SHORT number) { tree_->At(path)->Value()->SetShort(number); }
  std::string Selected(const std::string& path) {
    UINODE* option = nullptr;
    if (tree_->At(path)->Value()->GetOption(&option) != 0) return "(none)";
    std::string out;
    for (LPCWSTR c = option->Name(); *c != 0; ++c) out.push_back(static_cast<char>(*c));
    return out;
  }
  // Stores a user watermark from the defaults of `name`.
  void StoreUser(const char16_t* name, const char16_t* text) {
    SIMPLETEXTINFO* object = getWatermarkObj(ui_, name, u"user", nullptr);
    ASSERT_NE(object, nullptr);
    setWM_Text(object, text);
    ASSERT_TRUE(setWatermarkObj(ui_, object, name, u"user"));
    destroyWMObj(object);
  }
  std::unique_ptr<TestTree> tree_;
};
