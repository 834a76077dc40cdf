// The request tests' settings tree.
#include "uitree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

// The general failure code, E_FAIL. The getters return it when the node holds another type, and
// they leave the output alone.
constexpr HRESULT kNoValue = static_cast<HRESULT>(0x80004005);

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }
// Characters outside ASCII become a question mark, so dumps and log lines stay plain text.
std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

class SettingsTree;
class Node;

// The value interface of a node. It keeps no data of its own: each call reads or writes the fields
// of its node, so a Value and its Node cannot disagree. The numbered slots only fill the interface
// and do nothing.
class Value final : public UIVALUE {
 public:
  explicit Value(Node* node) : node_(node) {}
  void Slot0() override {}
  void Slot1() override {}
  void Slot2() override {}
  HRESULT SetAssigning(BYTE flag) override;
  void Slot4() override {}
  void Slot5() override {}
  void Slot6() override {}
  void Slot7() override {}
  void Slot8() override {}
  HRESULT GetOption(UINODE** option) override;
  void Slot10() override {}
  void Slot11() override {}
  HRESULT GetString(LPCWSTR* text) override;
  HRESULT GetBool(BYTE* flag) override;
  void Slot14() override {}
  HRESULT GetShort(SHORT* number) override;
  HRESULT GetLong(LONG* number) override;
  HRESULT GetColor(DWORD* color) override;
  void Slot18() override {}
  void Slot19() override {}
  HRESULT SetOption(UINODE* option) override;
  void Slot21() override {}
  HRESULT SetString(LPCWSTR text) override;
  HRESULT SetBool(BYTE flag) override;
  void Slot24() override {}
  HRESULT SetShort(SHORT number) override;
  HRESULT SetLong(LONG number) override;

 private:
  Node* node_;
};

// Walks the children of a node by index, on the live list and not on a copy. Nodes appended or
// removed during the walk are therefore seen at once.
class Cursor final : public UINODELIST {
 public:
  Cursor(SettingsTree* tree, Node* node) : tree_(tree), node_(node) {}
  void Slot0() override {}
  void Release() override;
  HRESULT Append(UINODE* node) override;
  UINODE* Current() override;
  void First() override { at_ = 0; }
  BYTE IsValid() override;
  void Slot6() override {}
  void Next() override { ++at_; }
  void Slot8() override {}
  void Slot9() override {}
  void RemoveCurrent() override;
  DWORD Count() override;

 private:
  SettingsTree* tree_;
  Node* node_;
  size_t at_ = 0;
};

// One setting: a name, a typed value and its children. The tree owns all nodes, so parent,
// children and ref are plain pointers that stay valid as long as the tree does.
class Node final : public UINODE {
 public:
  Node(SettingsTree* tree, std::u16string name) : tree_(tree), name_(std::move(name)), value_(this) {}
  void Slot0() override {}
  void Slot1() override {}
  LPCWSTR Name() override { return name_.c_str(); }
  HRESULT SetName(LPCWSTR name) override {
    name_ = name != nullptr ? name : u"";
    return 0;
  }
  void Slot4() override {}
  void Slot5() override {}
  HRESULT Notify(LONG event, UINODE* node, LONG minusOne) override;
  void Slot7() override {}
  void Slot8() override {}
  void Slot9() override {}
  void Slot10() override {}
  UINODE* FindByAttribute(LPCWSTR path, LPCWSTR attribute, const UITYPEDVALUE* value) override;
  UINODE* FindByValue(LPCWSTR path, const UITYPEDVALUE* value) override;
  UINODE* Find(LPCWSTR path) override { return path != nullptr ? Resolve(path) : nullptr; }
  // A null or unresolved path answers 0, the same as a node without a value.
  BYTE GetValueAt(LPCWSTR path, UITYPEDVALUE* value) override {
    Node* at = path != nullptr ? Resolve(path) : nullptr;
    return at != nullptr ? at->GetValue(value) : 0;
  }
  HRESULT SetValueAt(LPCWSTR path, const UITYPEDVALUE* value) override;
  void Slot16() override {}
  UITREE* Tree() override;
  UINODE* Root() override;
  UINODELIST* Children() override;
  BYTE GetValue(UITYPEDVALUE* value) override;
  UIVALUE* Value() override { return &value_; }
  HRESULT SetValue(const UITYPEDVALUE* value) override;
  void Slot23() override {}
  UINODE* Clone() override;

  Node* Resolve(const std::u16string& path);
  // Returns the first child of that exact name, with case counting. A later child of the same name
  // cannot be reached by path.
  Node* Child(const std::u16string& name) {
    for (Node* c : children) {
      if (c->name_ == name) return c;
    }
    return nullptr;
  }
  // Built from the parents down, each name behind a backslash. The root has an empty path, and so
  // does a cloned node until it is appended somewhere.
  std::string Path() {
    if (parent == nullptr) return "";
    return parent->Path() + "\\" + Narrow(name_);
  }
  bool SameValue(const UITYPEDVALUE* value) const;

  SettingsTree* tree_;
  std::u16string name_;
  Node* parent = nullptr;
  std::vector<Node*> children;
  // Decides which field below counts: text for a string, block for a block, ref for a node, and
  // word for shorts, longs and colours.
  DWORD type = 0;  // 0: no value
  DWORD word = 0;
  std::u16string text;
  std::vector<BYTE> block;
  Node* ref = nullptr;
  ::Value value_;
};

// One object with two faces: the tree interface that the routines call, and TestTree, through
// which a test looks up nodes and reads the log. Both see the same nodes.
class SettingsTree final : public UITREE, public TestTree {
 public:
  SettingsTree() { root_ = NewNode(u""); }
  void Slot0() override {}
  void Slot1() override {}
  void Slot2() override {}
  void Slot3() override {}
  void Slot4() override {}
  void Slot5() override {}
  void Slot6() override {}
  void Slot7() override {}
  void Slot8() override {}
  void Slot9() override {}
  void Slot10() override {}
  // Updates are only written to the log, so a test can check that they come in pairs and in the
  // right place.
  HRESULT BeginUpdate() override {
    log_.push_back("begin");
    return 0;
  }
  HRESULT EndUpdate() override {
    log_.push_back("end");
    return 0;
  }
  void Slot13() override {}
  HRESULT Refresh() override {
    log_.push_back("refresh");
    return 0;
  }

  UINODE* Root() override { return root_; }
  UINODE* At(const std::string& path) override { return root_->Resolve(Wide(path)); }
  // A missing path gives an empty string, while an existing node gives at least its name and a
  // line end, so the two cannot be mixed up.
  std::string Dump(const std::string& path) override {
    Node* node = root_->Resolve(Wide(path));
    std::string out;
    if (node != nullptr) DumpNode(node, 0, &out);
    return out;
  }
  std::vector<std::string> Log() override { return log_; }
  void ClearLog() override { log_.clear(); }
  int OpenCursors() override { return open_; }

  // The node is owned here but not yet attached, so the caller sets parent and children. Each one
  // is allocated separately, so its address stays the same when the vector grows.
  Node* NewNode(const std::u16string& name) {
    nodes_.push_back(std::make_unique<Node>(this, name));
    return nodes_.back().get();
  }
  Cursor* NewCursor(Node* node) {
    cursors_.push_back(std::make_unique<Cursor>(this, node));
    // Counts the cursors handed out. The object stays in cursors_ after its release, so only this
    // number tells whether a routine let go of it.
    ++open_;
    return cursors_.back().get();
  }
  void Released() { --open_; }
  void Note(const std::string& line) { log_.push_back(line); }
  Node* root_;

 private:
  // Writes the same form that MakeTestTree reads, two spaces a level. The node asked for stands at
  // depth 0 even if it lies deep in the tree.
  void DumpNode(Node* node, int depth, std::string* out) {
    *out += std::string(2 * depth, ' ') + Narrow(node->name_);
    char number[32];
    switch (node->type) {
      case UITV_STRING: *out += " = s " + Narrow(node->text); break;
      // The cast brings back the sign of a short that is stored in 16 bits: 0xFFFF prints as -1.
      case UITV_SHORT: snprintf(number, sizeof(number), " = n %d", static_cast<SHORT>(node->word)); *out += number; break;
      case UITV_LONG: snprintf(number, sizeof(number), " = l %ld", static_cast<long>(static_cast<LONG>(node->word))); *out += number; break;
      case UITV_COLOR: snprintf(number, sizeof(number), " = c %lu", static_cast<unsigned long>(node->word)); *out += number; break;
      // A reference prints the path of its target and does not descend into it, so references that
      // form a circle cannot make the dump endless.
      case UITV_NODE: *out += " = r " + (node->ref != nullptr ? node->ref->Path() : std::string("(null)")); break;
      case UITV_BLOCK: {
        *out += " = b ";
        for (BYTE b : node->block) {
          snprintf(number, sizeof(number), "%02X", b);
          *out += number;
        }
        break;
      }
      default: break;
    }
    *out += "\n";
    for (Node* c : node->children) DumpNode(c, depth + 1, out);
  }
  std::vector<std::unique_ptr<Node>> nodes_;
  std::vector<std::unique_ptr<Cursor>> cursors_;
  std::vector<std::string> log_;
  int open_ = 0;
};

// Node ------------------------------------------------------------------------------

Node* Node::Resolve(const std::u16string& path) {
  // Follows the path one part at a time, from this node or, with a leading backslash, from the
  // root. "\A\B" starts at index 1, takes "A", continues at 3 with "B", and ends when start
  // becomes 5. An unknown name leaves null and stops the loop.
  Node* at = this;
  size_t start = 0;
  if (!path.empty() && path[0] == u'\\') {
    at = tree_->root_;
    start = 1;
  }
  while (at != nullptr && start <= path.size()) {
    size_t end = path.find(u'\\', start);
    if (end == std::u16string::npos) end = path.size();
    std::u16string part = path.substr(start, end - start);
    // Going up from the root gives null, so such a path resolves to nothing. Empty parts and
    // single dots leave the position as it is.
    if (part == u"..") at = at->parent;
    else if (!part.empty() && part != u".") at = at->Child(part);
    start = end + 1;
  }
  return at;
}

bool Node::SameValue(const UITYPEDVALUE* value) const {
  // A node without a value matches nothing, so group nodes are passed over by the searches.
  if (value == nullptr || type == 0) return false;
  switch (value->type) {
    case UITV_STRING: return type == UITV_STRING && value->value.string != nullptr && text == value->value.string;
    // A short also matches a long, by the low 16 bits only: a long of 65537 equals a short of 1.
    case UITV_SHORT: return (type == UITV_SHORT || type == UITV_LONG) && static_cast<SHORT>(word) == static_cast<SHORT>(value->value.word);
    // References are equal when they point to the same node. Two nodes of equal content do not
    // match.
    case UITV_NODE: return type == UITV_NODE && ref == value->value.node;
    default: return type == value->type && word == value->value.word;
  }
}

// Notifications go no further than the log. A third argument other than -1 adds a question mark to
// the line, so that an exact comparison fails on it.
HRESULT Node::Notify(LONG event, UINODE* node, LONG minusOne) {
  tree_->Note("notify " + std::to_string(event) + " " + static_cast<Node*>(node)->Path() +
              (minusOne == -1 ? "" : " ?"));
  return 0;
}

UINODE* Node::FindByAttribute(LPCWSTR path, LPCWSTR attribute, const UITYPEDVALUE* value) {
  Node* base = path != nullptr ? Resolve(path) : this;
  if (base == nullptr || attribute == nullptr) return nullptr;
  // Looks only at direct children and returns the child itself, not its attribute node. The first
  // match in list order wins.
  for (Node* c : base->children) {
    Node* a = c->Child(attribute);
    if (a != nullptr && a->SameValue(value)) return c;
  }
  return nullptr;
}

UINODE* Node::FindByValue(LPCWSTR path, const UITYPEDVALUE* value) {
  Node* base = path != nullptr ? Resolve(path) : this;
  if (base == nullptr) return nullptr;
  // Compares the children's own values, where FindByAttribute() compares a value one level further
  // down.
  for (Node* c : base->children) {
    if (c->SameValue(value)) return c;
  }
  return nullptr;
}

HRESULT Node::SetValueAt(LPCWSTR path, const UITYPEDVALUE* value) {
  if (path == nullptr) return kNoValue;
  Node* at = Resolve(path);
  if (at == nullptr) {
    // A relative name that is not there yet becomes a child.
    std::u16string name(path);
    // Only a plain name is created, directly under this node. A longer path that does not resolve
    // is refused, so no nodes between are made up.
    if (name.find(u'\\') != std::u16string::npos) return kNoValue;
    at = tree_->NewNode(name);
    at->parent = this;
    children.push_back(at);
  }
  return at->SetValue(value);
}

UITREE* Node::Tree() { return tree_; }
UINODE* Node::Root() { return tree_->root_; }
UINODELIST* Node::Children() { return tree_->NewCursor(this); }

// Strings and blocks are handed out as pointers into the node, so they hold only until its value
// is set again. The length is filled for blocks alone and is 0 otherwise.
BYTE Node::GetValue(UITYPEDVALUE* value) {
  if (type == 0 || value == nullptr) return 0;
  value->type = type;
  value->length = 0;
  if (type == UITV_STRING) value->value.string = text.c_str();
  else if (type == UITV_NODE) value->value.node = ref;
  else if (type == UITV_BLOCK) {
    value->value.block = block.data();
    value->length = static_cast<DWORD>(block.size());
  } else {
    value->value.word = word;
  }
  return 1;
}

HRESULT Node::SetValue(const UITYPEDVALUE* value) {
  if (value == nullptr) return kNoValue;
  // The type is replaced along with the data. Clearing the other fields first keeps a node that
  // changes from string to long from carrying its old text.
  type = value->type;
  word = 0;
  text.clear();
  block.clear();
  ref = nullptr;
  if (type == UITV_STRING) text = value->value.string != nullptr ? value->value.string : u"";
  else if (type == UITV_NODE) ref = static_cast<Node*>(value->value.node);
  else if (type == UITV_BLOCK) {
    const BYTE* bytes = static_cast<const BYTE*>(value->value.block);
    // The bytes are copied, so the caller's buffer may go away after the call. A null pointer
    // leaves an empty block.
    if (bytes != nullptr) block.assign(bytes, bytes + value->length);
  } else {
    word = value->value.word;
  }
  return 0;
}

UINODE* Node::Clone() {
  // The copy takes the whole subtree but has no parent until a cursor appends it. A reference in
  // it still points to the original target, even where that target was cloned along.
  Node* copy = tree_->NewNode(name_);
  copy->type = type;
  copy->word = word;
  copy->text = text;
  copy->block = block;
  copy->ref = ref;
  for (Node* c : children) {
    Node* child = static_cast<Node*>(c->Clone());
    child->parent = copy;
    copy->children.push_back(child);
  }
  return copy;
}

// Value -------------------------------------------------------------------------------

HRESULT Value::SetAssigning(BYTE flag) {
  // The flag is logged and not stored, so it has no effect on the value or on later sets.
  node_->tree_->Note("assign " + std::to_string(flag) + " " + node_->Path());
  return 0;
}
HRESULT Value::GetOption(UINODE** option) {
  // A reference that points nowhere fails like a wrong type, so a caller that succeeds gets a real
  // node.
  if (node_->type != UITV_NODE || node_->ref == nullptr) return kNoValue;
  *option = node_->ref;
  return 0;
}
HRESULT Value::GetString(LPCWSTR* text) {
  if (node_->type != UITV_STRING) return kNoValue;
  *text = node_->text.c_str();
  return 0;
}
HRESULT Value::GetBool(BYTE* flag) {
  if (node_->type != UITV_LONG && node_->type != UITV_SHORT) return kNoValue;
  *flag = static_cast<BYTE>(node_->word & 0xFF);
  return 0;
}
HRESULT Value::GetShort(SHORT* number) {
  if (node_->type != UITV_SHORT && node_->type != UITV_LONG) return kNoValue;
  *number = static_cast<SHORT>(node_->word);
  return 0;
}
HRESULT Value::GetLong(LONG* number) {
  if (node_->type != UITV_LONG && node_->type != UITV_SHORT) return kNoValue;
  *number = static_cast<LONG>(node_->word);
  return 0;
}
HRESULT Value::GetColor(DWORD* color) {
  if (node_->type != UITV_COLOR) return kNoValue;
  *color = node_->word;
  return 0;
}
HRESULT Value::SetOption(UINODE* option) {
  // Like the other setters, this goes through Node::SetValue(), so setting also changes the node's
  // type and drops what it held before.
  UITYPEDVALUE v{};
  v.type = UITV_NODE;
  v.value.node = option;
  return node_->SetValue(&v);
}
HRESULT Value::SetString(LPCWSTR text) {
  UITYPEDVALUE v{};
  v.type = UITV_STRING;
  v.value.string = text;
  return node_->SetValue(&v);
}
HRESULT Value::SetBool(BYTE flag) {
  UITYPEDVALUE v{};
  // A flag is stored as a long, so after SetBool(1) a dump shows "l 1".
  v.type = UITV_LONG;
  v.value.word = flag;
  return node_->SetValue(&v);
}
HRESULT Value::SetShort(SHORT number) {
  UITYPEDVALUE v{};
  v.type = UITV_SHORT;
  // The detour over WORD keeps the upper half clear: -1 is stored as 0xFFFF. GetShort() reads that
  // as -1, GetLong() as 65535.
  v.value.word = static_cast<WORD>(number);
  return node_->SetValue(&v);
}
HRESULT Value::SetLong(LONG number) {
  UITYPEDVALUE v{};
  v.type = UITV_LONG;
  v.value.word = static_cast<DWORD>(number);
  return node_->SetValue(&v);
}

// Cursor ----------------------------------------------------------------------------

void Cursor::Release() { tree_->Released(); }
HRESULT Cursor::Append(UINODE* node) {
  auto* child = static_cast<Node*>(node);
  // The parent makes the node's path and its ".." steps work from here on. Appending does not take
  // the node off a list it was in before.
  child->parent = node_;
  node_->children.push_back(child);
  return 0;
}
// Past the end there is no current node, and null is the answer, in step with IsValid() giving 0.
UINODE* Cursor::Current() { return at_ < node_->children.size() ? node_->children[at_] : nullptr; }
BYTE Cursor::IsValid() { return at_ < node_->children.size() ? 1 : 0; }
void Cursor::RemoveCurrent() {
  // The next child slides into the freed place, so after a removal the cursor already stands on it
  // and Next() would skip it. The node leaves the list only, and pointers to it stay valid while
  // the tree lives.
  if (at_ < node_->children.size()) node_->children.erase(node_->children.begin() + static_cast<long>(at_));
}
DWORD Cursor::Count() { return static_cast<DWORD>(node_->children.size()); }

// The text form ------------------------------------------------------------------------

bool ParseValue(SettingsTree* tree, Node* node, const std::string& kind, const std::string& rest,
                std::vector<std::pair<Node*, std::string>>* refs) {
  (void)tree;
  if (kind == "s") {
    node->type = UITV_STRING;
    node->text = Wide(rest);
  } else if (kind == "n" || kind == "l" || kind == "c") {
    node->type = kind == "n" ? UITV_SHORT : kind == "l" ? UITV_LONG : UITV_COLOR;
    // Read as a wide number and then cut to 32 bits, so both -1 and 4294967295 can be written in a
    // tree text.
    node->word = static_cast<DWORD>(std::stoll(rest));
    // Brings a negative short into the form SetShort() stores, so parsed and assigned values
    // compare equal.
    if (kind == "n") node->word &= 0xFFFF;
  } else if (kind == "b") {
    node->type = UITV_BLOCK;
    for (size_t i = 0; i + 1 < rest.size(); i += 2) node->block.push_back(static_cast<BYTE>(std::stoi(rest.substr(i, 2), nullptr, 16)));
  } else if (kind == "r") {
    node->type = UITV_NODE;
    // The target may stand further down in the text, so only its path is noted here and looked up
    // once all nodes exist.
    refs->emplace_back(node, rest);
  } else {
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<TestTree> MakeTestTree(const std::string& text) {
  auto tree = std::make_unique<SettingsTree>();
  // Holds the chain of open nodes, with the root at index 0 and the node last read at the end. A
  // line's parent is found in it by depth.
  std::vector<Node*> stack{tree->root_};
  std::vector<std::pair<Node*, std::string>> refs;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos) continue;
    // No indent gives depth 1, directly below the root, and four spaces give 4 / 2 + 1 = 3.
    size_t depth = indent / 2 + 1;
    // A line may go only one level deeper than the one before. After a top-level name the stack
    // has 2 entries, so two spaces (depth 2) fit, while four (depth 3) fail. The empty tree
    // returned then makes the later lookups give null.
    if (depth > stack.size()) {
      ADD_FAILURE() << "indent too deep: " << line;
      return std::make_unique<SettingsTree>();
    }
    // Drops the nodes at this depth and below, which leaves the parent of the new node at the end.
    stack.resize(depth);
    std::string body = line.substr(indent);
    std::string name = body, kind, rest;
    size_t eq = body.find(" = ");
    if (eq != std::string::npos) {
      name = body.substr(0, eq);
      std::string value = body.substr(eq + 3);
      // The value may be missing: "resId = s" has no second space, so the kind is "s" and the rest
      // is empty, which makes an empty string. A line without " = " is a node without a value.
      size_t space = value.find(' ');
      kind = value.substr(0, space);
      rest = space == std::string::npos ? "" : value.substr(space + 1);
    }
    Node* node = tree->NewNode(Wide(name));
    node->parent = stack.back();
    stack.back()->children.push_back(node);
    if (!kind.empty() && !ParseValue(tree.get(), node, kind, rest, &refs)) {
      ADD_FAILURE() << "bad value: " << line;
      return std::make_unique<SettingsTree>();
    }
    stack.push_back(node);
  }
  for (auto& [node, path] : refs) {
    // All nodes exist now, so references forward and backward both resolve. A path that leads
    // nowhere fails the test but still returns the tree, with that reference null.
    node->ref = tree->root_->Resolve(Wide(path));
    if (node->ref == nullptr) ADD_FAILURE() << "no node at " << path;
  }
  return tree;
}

UIREQUEST MakeRequest(TestTree* tree, const std::string& path, DWORD direction, UIDATA* context, LONG code) {
  // Fields not set below stay zero. A path that does not exist gives the request a null node,
  // without a failure of its own.
  UIREQUEST request{};
  request.code = code;
  request.direction = direction;
  request.context = context;
  request.node = tree->At(path);
  return request;
}
