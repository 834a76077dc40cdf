// The stand-in engine's settings tree: named nodes with a typed value and
// children, read from and written as indented text, and the objects the
// driver calls by their positions (node, value, child cursor, tree). A
// position no caller uses stops the process with its number.
//
// Text form, one node a line, two spaces of indent per level:
//   Name                       a node without a value
//   Name: bool 1 | short -3 | long 1200 | color 0xFF00 | string text
//   Name: option Portrait      its selected option, ".\Options\Portrait"
//   Name: ref \Path\To\Node    a reference to any node
//   Name: block 00112233       a binary block in hexadecimal
// Lines starting with '#' and empty lines are skipped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "win/windows.h"

namespace uiengine {

// Type codes of a typed value; bool is the engine's own code.
constexpr DWORD kColor = 1, kLong = 2, kShort = 3, kString = 6, kBlock = 7, kNode = 8, kBool = 11;

class Node;
class Tree;

// The typed value record as the driver passes it.
struct Typed {
  DWORD type;
  union {
    DWORD word;
    LPCWSTR string;
    const void* block;
    Node* node;
  } value;
  DWORD length;
};

// A node's own value.
struct Stored {
  DWORD type = 0;  // 0: no value
  DWORD word = 0;
  std::u16string text;
  std::vector<BYTE> block;
  Node* node = nullptr;
};

// Stops the process: an object position that no caller is meant to use.
[[noreturn]] void NotServed(const char* object, int slot);

// The typed access to a node's value, positions as the driver calls them.
class Value final {
 public:
  explicit Value(Node* owner) : owner_(owner) {}
  virtual void Slot0() { NotServed("UIVALUE", 0); }
  virtual void Slot1() { NotServed("UIVALUE", 1); }
  virtual void Slot2() { NotServed("UIVALUE", 2); }
  virtual HRESULT SetAssigning(BYTE flag);
  virtual void Slot4() { NotServed("UIVALUE", 4); }
  virtual void Slot5() { NotServed("UIVALUE", 5); }
  virtual void Slot6() { NotServed("UIVALUE", 6); }
  virtual void Slot7() { NotServed("UIVALUE", 7); }
  virtual void Slot8() { NotServed("UIVALUE", 8); }
  virtual HRESULT GetOption(Node** option);
  virtual void Slot10() { NotServed("UIVALUE", 10); }
  virtual void Slot11() { NotServed("UIVALUE", 11); }
  virtual HRESULT GetString(LPCWSTR* text);
  virtual HRESULT GetBool(BYTE* flag);
  virtual void Slot14() { NotServed("UIVALUE", 14); }
  virtual HRESULT GetShort(SHORT* number);
  virtual HRESULT GetLong(LONG* number);
  virtual HRESULT GetColor(DWORD* color);
  virtual void Slot18() { NotServed("UIVALUE", 18); }
  virtual void Slot19() { NotServed("UIVALUE", 19); }
  virtual HRESULT SetOption(Node* option);
  virtual void Slot21() { NotServed("UIVALUE", 21); }
  virtual HRESULT SetString(LPCWSTR text);
  virtual HRESULT SetBool(BYTE flag);
  virtual void Slot24() { NotServed("UIVALUE", 24); }
  virtual HRESULT SetShort(SHORT number);
  virtual HRESULT SetLong(LONG number);

 private:
  Node* owner_;
};

// A cursor over a node's children; freed by Release.
class NodeList final {
 public:
  explicit NodeList(Node* owner) : owner_(owner) {}
  virtual void Slot0() { NotServed("UINODELIST", 0); }
  virtual void Release();
  virtual HRESULT Append(Node* node);
  virtual Node* Current();
  virtual void First();
  virtual BYTE IsValid();
  virtual void Slot6() { NotServed("UINODELIST", 6); }
  virtual void Next();
  virtual void Slot8() { NotServed("UINODELIST", 8); }
  virtual void Slot9() { NotServed("UINODELIST", 9); }
  virtual void RemoveCurrent();
  virtual DWORD Count();

 private:
  Node* owner_;
  size_t at_ = 0;
};

// The tree's update batch and refresh, as the driver calls them.
class TreeOps final {
 public:
  explicit TreeOps(Tree* tree) : tree_(tree) {}
  virtual void Slot0() { NotServed("UITREE", 0); }
  virtual void Slot1() { NotServed("UITREE", 1); }
  virtual void Slot2() { NotServed("UITREE", 2); }
  virtual void Slot3() { NotServed("UITREE", 3); }
  virtual void Slot4() { NotServed("UITREE", 4); }
  virtual void Slot5() { NotServed("UITREE", 5); }
  virtual void Slot6() { NotServed("UITREE", 6); }
  virtual void Slot7() { NotServed("UITREE", 7); }
  virtual void Slot8() { NotServed("UITREE", 8); }
  virtual void Slot9() { NotServed("UITREE", 9); }
  virtual void Slot10() { NotServed("UITREE", 10); }
  virtual HRESULT BeginUpdate();
  virtual HRESULT EndUpdate();
  virtual void Slot13() { NotServed("UITREE", 13); }
  virtual HRESULT Refresh();

 private:
  Tree* tree_;
};

// A node of the tree.
class Node final {
 public:
  Node(Tree* tree, Node* parent, std::u16string name) : tree_(tree), parent_(parent), name_(std::move(name)) {}
  virtual void Slot0() { NotServed("UINODE", 0); }
  // Ends the use of a clone that was never appended; other nodes stay.
  virtual void Release();
  virtual LPCWSTR Name();
  virtual HRESULT SetName(LPCWSTR name);
  virtual void Slot4() { NotServed("UINODE", 4); }
  virtual void Slot5() { NotServed("UINODE", 5); }
  virtual HRESULT Notify(LONG event, Node* node, LONG minusOne);
  virtual void Slot7() { NotServed("UINODE", 7); }
  virtual void Slot8() { NotServed("UINODE", 8); }
  virtual void Slot9() { NotServed("UINODE", 9); }
  virtual Node* Parent();
  virtual Node* FindByAttribute(LPCWSTR path, LPCWSTR attribute, const Typed* value);
  virtual Node* FindByValue(LPCWSTR path, const Typed* value);
  virtual Node* Find(LPCWSTR path);
  virtual BYTE GetValueAt(LPCWSTR path, Typed* value);
  virtual HRESULT SetValueAt(LPCWSTR path, const Typed* value);
  virtual void Slot16() { NotServed("UINODE", 16); }
  virtual TreeOps* TreeOf();
  virtual Node* Root();
  virtual NodeList* Children();
  virtual BYTE GetValue(Typed* value);
  virtual Value* ValueOf();
  virtual HRESULT SetValue(const Typed* value);
  virtual void Slot23() { NotServed("UINODE", 23); }
  virtual Node* Clone();

  // The engine's own side.
  Node* AddChild(std::u16string name);
  Node* FindPath(const std::u16string& path);
  std::u16string Path() const;
  const std::u16string& NameText() const { return name_; }
  std::vector<std::unique_ptr<Node>>& Kids() { return children_; }
  Stored& Data() { return data_; }
  Node* ParentNode() const { return parent_; }
  void Adopt(Node* parent);
  class Tree* Owner() const { return tree_; }

 private:
  class Tree* tree_;
  Node* parent_;
  std::u16string name_;
  Stored data_;
  std::vector<std::unique_ptr<Node>> children_;
  Value value_{this};
};

// The whole tree with the record of what its callers did to it.
class Tree {
 public:
  Tree();
  // Reads the text form; FALSE (with the line number) when a line is wrong.
  bool Read(const std::string& text, int* badLine);
  // The tree in text form.
  std::string Text();
  Node* RootNode() { return root_.get(); }
  TreeOps* Ops() { return &ops_; }
  // One line of the record: "write <path> <value>", "notify <event> <path>",
  // "begin", "end", "refresh", "assign <flag>".
  void Record(const std::string& line) { events_ += line + "\n"; }
  const std::string& Events() const { return events_; }
  // Clones not yet appended, kept until the tree goes.
  std::vector<std::unique_ptr<Node>>& Loose() { return loose_; }

 private:
  std::unique_ptr<Node> root_;
  TreeOps ops_{this};
  std::string events_;
  std::vector<std::unique_ptr<Node>> loose_;
};

// A value as text: "bool 1", "option Portrait", ...
std::string ValueText(Node* node);
std::string Narrow(const std::u16string& text);
// A number in decimal (the DLL exports nothing of the standard library's
// number formatting).
std::string Decimal(long long number);

}  // namespace uiengine
