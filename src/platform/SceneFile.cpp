/*
 * Turns the JSON text of a scene into objects and components of an engine, or throws
 * SceneFileError naming the place and the cause. Document parses the text into flat arrays, and
 * Loader keeps pointers and string views into them while it works. Loader reads the objects,
 * resolves parent ids to indexes, then runs describe() on each component with a FieldBinder, which
 * copies JSON values into the fields. Component references are set during that planning; object
 * references wait in a list until the objects exist.
 */
#include "platform/SceneFile.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"

// The format is described in docs/scene-format.md. The loader works in two steps: it reads and
// checks the whole file into a plan (components are made and their fields set while detached),
// and only then makes the objects, which cannot fail. A refused file leaves nothing behind.

namespace engine {

namespace {

using json = nlohmann::json;

// Counts open containers, the top object included: the 64th level is accepted, the 65th stops the
// parse.
constexpr std::size_t kMaxDepth = 64;

// A read-only JSON document, flat: nodes in one array, each container's children contiguous in
// an index array, every string in one buffer. nlohmann's lexer and parser feed it through SAX;
// its own tree costs more to build and to free than the rest of a scene load together.
// A member given twice in one JSON object is kept once, marked Repeated, so the loader can
// refuse it with the file's context instead of silently keeping one of the values.
class Document {
public:
    // nlohmann reports whole numbers without a minus sign as Unsigned and those with one as
    // Integer, so code that takes integers handles both. Repeated is no JSON type; it replaces the
    // kind of a member's first value when the name comes again.
    enum class Kind : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object, Repeated };
    // The kind tells which union member is valid. Text, names and children are offsets rather than
    // pointers, so nodes stay correct when the arrays grow during parsing.
    struct Node {
        Kind kind = Kind::Null;
        bool flag = false;
        union {
            std::int64_t i;
            std::uint64_t u;
            double d;
        } number{};
        std::uint32_t text = 0, textSize = 0;  // a string's value
        std::uint32_t key = 0, keySize = 0;    // the member name, inside an object
        std::uint32_t first = 0, count = 0;    // a container's children: kids_[first, first + count)
    };

    // Returns false on failure, with the reason in error(). Nothing is cleared at the start, so
    // one Document serves one text.
    bool parse(const std::string& source) {
        // Only an estimate to save reallocations; the array still grows when a text has more
        // nodes.
        nodes_.reserve(source.size() / 12 + 4);
        // An unescaped string is never longer than its source text, so the buffer never moves
        // and string views into it stay valid while parsing.
        strings_.reserve(source.size());
        // The last two arguments make the parser refuse text after the top value, and comments.
        return json::sax_parse(source, this, json::input_format_t::json, true, false);
    }
    const std::string& error() const { return error_; }
    std::size_t errorPosition() const { return errorPosition_; }

    // The top value is node 0 because put() adds a container before its children. Needs a
    // successful parse, as the array is empty before it.
    const Node& root() const { return nodes_.front(); }
    std::size_t size(const Node& n) const { return n.count; }
    const Node& at(const Node& n, std::size_t i) const { return nodes_[kids_[n.first + i]]; }
    // Works by pointer subtraction, so n must be a reference into this document, not a copy of a
    // node.
    std::uint32_t indexOf(const Node& n) const { return static_cast<std::uint32_t>(&n - nodes_.data()); }
    std::size_t nodeCount() const { return nodes_.size(); }
    std::string_view text(const Node& n) const { return {strings_.data() + n.text, n.textSize}; }
    std::string_view key(const Node& n) const { return {strings_.data() + n.key, n.keySize}; }
    // Scans the members in order and gives null when the name is absent. A repeated member is
    // returned as such; the caller has to check its kind.
    const Node* member(const Node& object, std::string_view name) const {
        for (std::uint32_t i = 0; i < object.count; ++i) {
            const Node& m = nodes_[kids_[object.first + i]];
            if (key(m) == name) return &m;
        }
        return nullptr;
    }

    // ---- nlohmann SAX interface ----
    bool null() { return put(Kind::Null) != nullptr; }
    bool boolean(bool b) {
        Node* n = put(Kind::Boolean);
        n->flag = b;
        return true;
    }
    bool number_integer(json::number_integer_t v) {
        put(Kind::Integer)->number.i = v;
        return true;
    }
    bool number_unsigned(json::number_unsigned_t v) {
        put(Kind::Unsigned)->number.u = v;
        return true;
    }
    bool number_float(json::number_float_t v, const json::string_t&) {
        put(Kind::Float)->number.d = v;
        return true;
    }
    bool string(json::string_t& s) {
        Node* n = put(Kind::String);
        n->text = store(s);
        n->textSize = static_cast<std::uint32_t>(s.size());
        return true;
    }
    bool binary(json::binary_t&) { return put(Kind::Null) != nullptr; }  // JSON text has none
    bool start_object(std::size_t) { return open(Kind::Object); }
    bool start_array(std::size_t) { return open(Kind::Array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    // Called before each member's value. It leaves the name in nextKey_ for put() to attach to the
    // value that follows.
    bool key(json::string_t& k) {
        Frame& f = frames_.back();
        const std::string_view name(k);
        std::uint32_t* existing = nullptr;
        if (f.keys) {
            // The map holds positions in pending_, not node numbers, hence the extra step through
            // pending_.
            if (auto it = f.keys->find(name); it != f.keys->end()) existing = &pending_[it->second];
        } else {
            for (std::size_t i = f.start; i < pending_.size(); ++i)
                if (key(nodes_[pending_[i]]) == name) existing = &pending_[i];
        }
        if (existing) {
            // For {"a":1,"a":2} the object ends up with one child "a" of kind Repeated. The second
            // value is still parsed, but put() does not list it.
            nodes_[*existing].kind = Kind::Repeated;
            discardNext_ = true;
            return true;
        }
        nextKey_ = store(k);
        nextKeySize_ = static_cast<std::uint32_t>(k.size());
        // Big objects get a hash of their member names, so repeated names are found in linear time.
        const std::size_t members = pending_.size() - f.start;
        // The count leaves out the member being read, so the map is built when the 17th distinct
        // name arrives. Smaller objects are scanned, which spares them the map.
        if (!f.keys && members >= 16) {
            f.keys = std::make_unique<std::unordered_map<std::string_view, std::size_t>>();
            for (std::size_t i = f.start; i < pending_.size(); ++i) f.keys->emplace(key(nodes_[pending_[i]]), i);
        }
        // pending_.size() is the slot that put() is about to fill with this member's value. The
        // view points into strings_, not at k, which the parser reuses.
        if (f.keys) f.keys->emplace(std::string_view(strings_.data() + nextKey_, nextKeySize_), pending_.size());
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        errorPosition_ = position;
        error_ = e.what();
        // nlohmann's messages start with "[json.exception.parse_error.101] "; the rest is the news.
        if (const auto cut = error_.find("] "); cut != std::string::npos) error_.erase(0, cut + 2);
        // False tells nlohmann to stop, and parse() returns it.
        return false;
    }

private:
    // One container that is still open. It names its node by index, since nodes_ may move while
    // children are added.
    struct Frame {
        std::uint32_t node;
        std::size_t start;  // its children so far: pending_[start, end)
        std::unique_ptr<std::unordered_map<std::string_view, std::size_t>> keys;
    };

    // Returns the offset of the copy; the length is kept by the caller, as no terminator is
    // stored.
    std::uint32_t store(const std::string& s) {
        const auto at = static_cast<std::uint32_t>(strings_.size());
        strings_.insert(strings_.end(), s.begin(), s.end());
        return at;
    }
    // Adds a node and lists it as a child of the innermost open container; the top value has none.
    // The returned pointer holds only until the next node is added.
    Node* put(Kind kind) {
        const auto index = static_cast<std::uint32_t>(nodes_.size());
        Node& n = nodes_.emplace_back();
        n.kind = kind;
        if (!frames_.empty()) {
            if (nodes_[frames_.back().node].kind == Kind::Object) {
                n.key = nextKey_;
                n.keySize = nextKeySize_;
            }
            if (discardNext_)  // the value of a repeated member: kept out of the document
                discardNext_ = false;
            else
                pending_.push_back(index);
        }
        return &n;
    }
    bool open(Kind kind) {
        if (frames_.size() >= kMaxDepth) {
            // No position is set here, so Loader::parse() reports this error without line and
            // column.
            error_ = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
            return false;
        }
        // Must come before the frame is pushed, or the container would be listed among its own
        // children.
        put(kind);
        frames_.push_back(Frame{static_cast<std::uint32_t>(nodes_.size() - 1), pending_.size(), nullptr});
        return true;
    }
    // Moves the finished children from pending_ to one block in kids_. For [1,[2,3]] the nodes are
    // 0 to 4 in reading order. The inner array closes first and writes 3, 4 (first 0, count 2);
    // the outer one then writes 1, 2 (first 2, count 2). Inner blocks thus never split an outer
    // one.
    bool close() {
        Frame& f = frames_.back();
        Node& n = nodes_[f.node];
        n.first = static_cast<std::uint32_t>(kids_.size());
        n.count = static_cast<std::uint32_t>(pending_.size() - f.start);
        kids_.insert(kids_.end(), pending_.begin() + static_cast<std::ptrdiff_t>(f.start), pending_.end());
        pending_.resize(f.start);
        frames_.pop_back();
        return true;
    }

    std::vector<Node> nodes_;
    std::vector<std::uint32_t> kids_;
    std::vector<char> strings_;
    std::vector<Frame> frames_;
    // A stack shared by all open containers: each one's children start at its frame's start, the
    // innermost ones lie at the end.
    std::vector<std::uint32_t> pending_;
    std::uint32_t nextKey_ = 0, nextKeySize_ = 0;
    // Set by key() for a repeated name and used up by the next put().
    bool discardNext_ = false;
    std::string error_;
    std::size_t errorPosition_ = 0;
};

using Kind = Document::Kind;
using Node = Document::Node;

// A name from the file as messages show it: at most 40 bytes (whole UTF-8 letters), control
// characters escaped so that a message stays one readable line.
std::string clip(std::string_view s) {
    constexpr std::size_t kMax = 40;
    std::size_t cut = s.size();
    if (cut > kMax) {
        // Steps back while the first byte left out is a UTF-8 continuation byte. If a two-byte
        // letter fills bytes 39 and 40, the cut moves from 40 to 39 and the whole letter is
        // dropped.
        cut = kMax;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    }
    std::string out;
    out.reserve(cut + 3);
    for (std::size_t i = 0; i < cut; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F) {
            char buf[8];
            // Six characters and the terminator fit the buffer. Escapes are counted by their
            // source byte, so the result can be longer than 40 bytes.
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (cut < s.size()) out += "...";
    return out;
}

std::string inQuotes(std::string_view s) { return "\"" + clip(s) + "\""; }

bool isNumber(const Node& n) { return n.kind == Kind::Integer || n.kind == Kind::Unsigned || n.kind == Kind::Float; }

// Callers test isNumber() first; the 0 for other kinds is no sign of an error. Integers beyond
// 2^53 may be rounded.
double numberOf(const Node& n) {
    switch (n.kind) {
    case Kind::Integer: return static_cast<double>(n.number.i);
    case Kind::Unsigned: return static_cast<double>(n.number.u);
    case Kind::Float: return n.number.d;
    default: return 0.0;
    }
}

std::string formatDouble(double d) {
    char buf[64];
    // Gives the shortest text that reads back as the same double, so 0.1 is shown as 0.1 and not
    // with a tail of digits.
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

}  // namespace

namespace {

// A component made but not yet on an object. The node is kept because its "fields" are bound in a
// later pass.
struct PlannedComponent {
    std::unique_ptr<Component> component;
    const Node* node = nullptr;
    std::string type;
};

// What one entry of "objects" will become; the initial values stand when the file leaves a member
// out. parentId is a view into the document, and parent is an index into the same list, -1 for a
// top-level object.
struct PlannedObject {
    const Node* node = nullptr;
    std::string id;
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};
    glm::vec3 scale{1.0f};
    std::string_view parentId;
    int parent = -1;
    std::vector<PlannedComponent> components;
};

// An object field to fill once the target exists. ref points into a planned component, which must
// therefore stay at its address until build() has run.
struct PendingObjectRef {
    Ref<SceneObject>* ref;
    int target;
};

class Loader;

// Binds the "fields" of one component to its describe() declarations.
class FieldBinder final : public FieldVisitor {
public:
    FieldBinder(Loader& loader, int object, int component, const Node* fields);
    void finish();

    void value(const char* name, bool& v) override;
    void value(const char* name, int& v) override;
    void value(const char* name, float& v) override;
    void value(const char* name, std::string& v) override;
    // Passes the vector as an array of floats, which works because glm lays out the components one
    // after another.
    void value(const char* name, glm::vec2& v) override { vector(name, &v.x, 2); }
    void value(const char* name, glm::vec3& v) override { vector(name, &v.x, 3); }
    void value(const char* name, glm::vec4& v) override { vector(name, &v.x, 4); }
    void enumeration(const char* name, int& v, const EnumInfo& info) override;
    void objectRef(const char* name, Ref<SceneObject>& v) override;
    void componentRef(const char* name, ComponentSlot& slot) override;
    void asset(const char* name, AssetKind kind, std::string& assetName) override;
    std::size_t beginList(const char* name, std::size_t size) override;
    void element(std::size_t index) override;
    void endList() override;
    void beginRecord(const char* name) override;
    void endRecord() override;

private:
    // One level of nesting that describe() is in. The first frame stands for the "fields" object
    // itself.
    struct Frame {
        const Node* node;  // the record's object or the list's array; null when the file leaves it out
        const char* name;  // the field holding it; null for a list element
        bool list;
        std::size_t index;
    };

    const Node* lookup(const char* name);
    void vector(const char* name, float* out, int n);
    int objectIndex(const Node& v, const char* name);
    void checkUnknown(const Frame& f);
    [[noreturn]] void fail(const char* name, const std::string& what) const;
    std::string path(const char* leaf) const;

    Loader& loader_;
    const Document& doc_;
    int object_;
    int component_;
    // Never empty: endList() and endRecord() leave the first frame, which finish() needs.
    std::vector<Frame> frames_;
};

class Loader {
public:
    // Parses at once, so a text that is not valid JSON throws from the constructor.
    Loader(const std::string& text, const std::string& label) : label_(label) { parse(text); }

    // The order matters. All ids and components have to be known before any field is bound,
    // because a field may refer to an object further down the file.
    void plan() {
        readTop();
        for (std::size_t i = 0; i < objects_.size(); ++i) readObject(static_cast<int>(i));
        linkParents();
        // One mark for each node, so it can be sized only after the parse; lookups in FieldBinder
        // set the marks.
        seen_.assign(doc_.nodeCount(), 0);
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            PlannedObject& o = objects_[i];
            for (std::size_t k = 0; k < o.components.size(); ++k) {
                const int oi = static_cast<int>(i), ki = static_cast<int>(k);
                const Node* fields = member(*o.components[k].node, "fields", oi, ki);
                if (fields && fields->kind != Kind::Object)
                    fail(oi, ki, "member \"fields\": expected an object, got " + describe(*fields));
                FieldBinder binder(*this, oi, ki, fields);
                // describe() calls back into the binder for each field it declares; whatever the
                // file has beyond those is found by finish().
                o.components[k].component->describe(binder);
                binder.finish();
            }
        }
    }

    // Cannot fail: everything was checked by plan().
    void build(Engine& engine) {
        // Same indexes as objects_, so that parent and target numbers from planning can be used
        // directly.
        std::vector<SceneObject*> made(objects_.size());
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            PlannedObject& p = objects_[i];
            // Names, tags and later the components are moved out of the plan, so build() can run
            // only once.
            SceneObject* o = engine.create(std::move(p.name));
            o->setTag(std::move(p.tag));
            o->setLayer(p.layer);
            o->setActive(p.active);
            Transform& t = o->transform();
            t.setLocalPosition(p.position);
            t.setLocalRotation(eulerToQuat(p.rotation));
            t.setLocalScale(p.scale);
            made[i] = o;
        }
        // A second pass, as a parent may stand after its child in the file.
        for (std::size_t i = 0; i < objects_.size(); ++i)
            if (objects_[i].parent >= 0) made[i]->setParent(made[static_cast<std::size_t>(objects_[i].parent)], false);
        for (std::size_t i = 0; i < objects_.size(); ++i)
            for (auto& c : objects_[i].components) made[i]->addComponent(std::move(c.component));
        // Last, when every target in made is filled and the fields being written are still where
        // plan() found them.
        for (const PendingObjectRef& r : objectRefs_) *r.ref = made[static_cast<std::size_t>(r.target)];
    }

    // ---- used by FieldBinder ----
    const Document& document() const { return doc_; }
    // Gives the object's index, or -1 for an unknown id. Complete only after every object has been
    // read.
    int findId(std::string_view id) const {
        auto it = ids_.find(id);
        return it == ids_.end() ? -1 : it->second;
    }
    PlannedObject& object(int i) { return objects_[static_cast<std::size_t>(i)]; }
    void addObjectRef(Ref<SceneObject>* ref, int target) { objectRefs_.push_back({ref, target}); }
    // Marks a member as claimed by a declared field; checkUnknown() reports those left unmarked.
    void markSeen(const Node& n) { seen_[doc_.indexOf(n)] = 1; }
    bool seen(const Node& n) const { return seen_[doc_.indexOf(n)] != 0; }

    // What a value is, for "expected ..., got ..." messages.
    std::string describe(const Node& n) const {
        switch (n.kind) {
        case Kind::Null: return "null";
        case Kind::Boolean: return n.flag ? "true" : "false";
        case Kind::Integer: return "the number " + std::to_string(n.number.i);
        case Kind::Unsigned: return "the number " + std::to_string(n.number.u);
        case Kind::Float: return "the number " + formatDouble(n.number.d);
        case Kind::String: return "a string (" + inQuotes(doc_.text(n)) + ")";
        case Kind::Array: return "an array of " + std::to_string(n.count) + (n.count == 1 ? " element" : " elements");
        case Kind::Object: return "an object";
        case Kind::Repeated: return "a member given more than once";
        }
        return "an unreadable value";
    }

    // Negative means the file as a whole. An object whose id has not been read yet is named by its
    // position, as in "label: objects[3]".
    std::string whereObject(int obj) const {
        if (obj < 0) return label_;
        const PlannedObject& o = objects_[static_cast<std::size_t>(obj)];
        if (o.id.empty()) return label_ + ": objects[" + std::to_string(obj) + "]";
        return label_ + ": " + objectName(obj);
    }
    std::string objectName(int obj) const {
        const PlannedObject& o = objects_[static_cast<std::size_t>(obj)];
        return "object " + inQuotes(o.name) + " (id " + clip(o.id) + ")";
    }
    // A component that failed before it joined the plan has no entry yet and is named by its
    // position; afterwards its type is shown.
    std::string whereComponent(int obj, int comp) const {
        std::string w = whereObject(obj);
        if (obj >= 0 && comp >= 0) {
            const PlannedObject& o = objects_[static_cast<std::size_t>(obj)];
            if (static_cast<std::size_t>(comp) < o.components.size())
                w += ", component " + clip(o.components[static_cast<std::size_t>(comp)].type);
            else
                w += ", components[" + std::to_string(comp) + "]";
        }
        return w;
    }
    [[noreturn]] void fail(int obj, int comp, const std::string& what) const {
        throw SceneFileError(whereComponent(obj, comp) + ": " + what);
    }

    // A member of a JSON object, or null when absent; a member given twice is refused here.
    const Node* member(const Node& node, const char* name, int obj, int comp = -1) const {
        // A repeated member is an error even when its values agree, since nothing tells which one
        // was meant.
        const Node* m = doc_.member(node, name);
        if (m && m->kind == Kind::Repeated) fail(obj, comp, std::string("member \"") + name + "\" is given more than once");
        return m;
    }

private:
    void parse(const std::string& text) {
        // Document stores offsets and counts in 32 bits; the limit keeps them from overflowing.
        if (text.size() > UINT32_MAX / 2) throw SceneFileError(label_ + ": the file is too large for a scene file");
        if (!doc_.parse(text)) {
            std::string where;
            if (doc_.errorPosition() > 0) {
                const std::size_t upto = std::min(doc_.errorPosition() - 1, text.size());
                std::size_t line = 1, column = 1;
                for (std::size_t i = 0; i < upto; ++i) {
                    if (text[i] == '\n') {
                        ++line;
                        column = 1;
                    } else {
                        ++column;
                    }
                }
                where = " (line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
            }
            throw SceneFileError(label_ + ": not valid JSON" + where + ": " + doc_.error());
        }
    }

    // Refuses a member outside the list, so a misspelled name is reported and not ignored. A
    // repeated member keeps its name and passes here; member() catches it.
    void onlyMembers(const Node& node, std::initializer_list<const char*> allowed, int obj, int comp,
                     const char* prefix) const {
        for (std::size_t i = 0; i < doc_.size(node); ++i) {
            const std::string_view k = doc_.key(doc_.at(node, i));
            bool known = false;
            for (const char* a : allowed) known = known || k == a;
            if (known) continue;
            std::string list;
            for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
            fail(obj, comp, std::string(prefix) + "unknown member " + inQuotes(k) + " (expected " + list + ")");
        }
    }

    void readTop() {
        const Node& top = doc_.root();
        if (top.kind != Kind::Object) fail(-1, -1, "expected a JSON object at the top, got " + describe(top));
        onlyMembers(top, {"objects"}, -1, -1, "");
        const Node* list = member(top, "objects", -1);
        if (!list) fail(-1, -1, "member \"objects\" is missing");
        if (list->kind != Kind::Array) fail(-1, -1, "member \"objects\": expected an array, got " + describe(*list));
        // The list gets its final size here, so indexes and references to its elements hold from
        // now on.
        objects_.resize(doc_.size(*list));
        ids_.reserve(objects_.size());
        for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i].node = &doc_.at(*list, i);
    }

    // The member must exist, as the result of member() is used without a null test; callers check
    // for it or require it first.
    std::string_view text(const Node& node, const char* name, int obj, int comp = -1) const {
        const Node* v = member(node, name, obj, comp);
        if (v->kind != Kind::String)
            fail(obj, comp, std::string("member \"") + name + "\": expected a string, got " + describe(*v));
        return doc_.text(*v);
    }

    // An absent member gives the fallback; a present one has to be complete, with no filling up of
    // missing elements.
    glm::vec3 vec3(const Node& node, const char* name, glm::vec3 fallback, int obj) const {
        const Node* v = member(node, name, obj);
        if (!v) return fallback;
        if (v->kind != Kind::Array || v->count != 3)
            fail(obj, -1, std::string("member \"transform.") + name + "\": expected an array of 3 numbers, got " + describe(*v));
        glm::vec3 out;
        for (int k = 0; k < 3; ++k) {
            const Node& e = doc_.at(*v, static_cast<std::size_t>(k));
            // The range test is done on the double, before narrowing: 1e39 is a valid double but
            // does not fit a float, so it is refused.
            if (!isNumber(e) || std::fabs(numberOf(e)) > FLT_MAX)
                fail(obj, -1, std::string("member \"transform.") + name + "\": expected an array of 3 numbers, but element " +
                                  std::to_string(k) + " is " + describe(e));
            out[k] = static_cast<float>(numberOf(e));
        }
        return out;
    }

    // Fills the plan for one object. The id comes first so that later errors can name the object
    // rather than its position.
    void readObject(int i) {
        PlannedObject& o = objects_[static_cast<std::size_t>(i)];
        const Node& node = *o.node;
        if (node.kind != Kind::Object) fail(i, -1, "expected an object, got " + describe(node));
        if (!member(node, "id", i)) fail(i, -1, "member \"id\" is missing");
        const std::string_view id = text(node, "id", i);
        if (id.empty()) fail(i, -1, "member \"id\": an id cannot be empty");
        // The name falls back to the id. It is set before the id because messages switch to the
        // name as soon as the id is there.
        o.name = std::string(member(node, "name", i) ? text(node, "name", i) : id);
        o.id = std::string(id);
        // emplace() leaves an existing entry alone, so on a duplicate it points to the earlier
        // object, which the message names. The key is a view into the document, not into o.id.
        if (auto [it, inserted] = ids_.emplace(id, i); !inserted)
            fail(i, -1, "member \"id\": the id " + inQuotes(id) + " is already used by " + objectName(it->second));
        onlyMembers(node, {"id", "name", "tag", "layer", "active", "parent", "transform", "components"}, i, -1, "");

        if (member(node, "tag", i)) o.tag = std::string(text(node, "tag", i));
        if (const Node* v = member(node, "layer", i)) {
            // Only whole-number kinds pass: 3 is accepted, while 3.0 is a Float and refused, as
            // are -1 and 32.
            const bool ok = (v->kind == Kind::Integer && v->number.i >= 0 && v->number.i <= 31) ||
                            (v->kind == Kind::Unsigned && v->number.u <= 31);
            if (!ok) fail(i, -1, "member \"layer\": expected an integer from 0 to 31, got " + describe(*v));
            o.layer = static_cast<int>(v->kind == Kind::Integer ? v->number.i : static_cast<std::int64_t>(v->number.u));
        }
        if (const Node* v = member(node, "active", i)) {
            if (v->kind != Kind::Boolean) fail(i, -1, "member \"active\": expected true or false, got " + describe(*v));
            o.active = v->flag;
        }
        if (const Node* v = member(node, "parent", i)) {
            // null means the same as no "parent" at all: parentId stays empty and linkParents()
            // skips the object.
            if (v->kind != Kind::String && v->kind != Kind::Null)
                fail(i, -1, "member \"parent\": expected an object id (a string) or null, got " + describe(*v));
            if (v->kind == Kind::String) {
                o.parentId = doc_.text(*v);
                if (o.parentId.empty()) fail(i, -1, "member \"parent\": an id cannot be empty");
            }
        }
        if (const Node* t = member(node, "transform", i)) {
            if (t->kind != Kind::Object) fail(i, -1, "member \"transform\": expected an object, got " + describe(*t));
            onlyMembers(*t, {"position", "rotation", "scale"}, i, -1, "member \"transform\": ");
            o.position = vec3(*t, "position", o.position, i);
            o.rotation = vec3(*t, "rotation", o.rotation, i);
            o.scale = vec3(*t, "scale", o.scale, i);
        }
        if (const Node* list = member(node, "components", i)) {
            if (list->kind != Kind::Array) fail(i, -1, "member \"components\": expected an array, got " + describe(*list));
            o.components.reserve(list->count);
            for (std::size_t k = 0; k < list->count; ++k) readComponent(i, static_cast<int>(k), doc_.at(*list, k));
        }
    }

    // Makes the component and sets its enabled flag; the fields wait for the second pass in
    // plan().
    void readComponent(int i, int k, const Node& node) {
        PlannedObject& o = objects_[static_cast<std::size_t>(i)];
        if (node.kind != Kind::Object) fail(i, k, "expected an object, got " + describe(node));
        if (!member(node, "type", i, k)) fail(i, k, "member \"type\" is missing");
        std::string type(text(node, "type", i, k));
        std::unique_ptr<Component> c = ComponentRegistry::create(type);
        if (!c) fail(i, k, "unknown component type " + inQuotes(type));
        // Added before the remaining checks so that their messages can show the component type.
        o.components.push_back({std::move(c), &node, std::move(type)});
        onlyMembers(node, {"type", "enabled", "fields"}, i, k, "");
        if (const Node* v = member(node, "enabled", i, k)) {
            if (v->kind != Kind::Boolean) fail(i, k, "member \"enabled\": expected true or false, got " + describe(*v));
            o.components.back().component->setEnabled(v->flag);
        }
    }

    // Turns parent ids into indexes, which needs every id read, then refuses loops.
    void linkParents() {
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            PlannedObject& o = objects_[i];
            if (o.parentId.empty()) continue;
            o.parent = findId(o.parentId);
            if (o.parent < 0)
                fail(static_cast<int>(i), -1, "member \"parent\": no object has the id " + inQuotes(o.parentId));
        }
        // Walk up from every object; meeting the current walk again means a loop.
        std::vector<char> state(objects_.size(), 0);  // 0 unseen, 1 on the current walk, 2 fine
        std::vector<int> walk;
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            walk.clear();
            int at = static_cast<int>(i);
            // Stops at a top-level object, at one already cleared, or at one met on this walk.
            // Each object is entered once, so the whole check takes linear time.
            while (at >= 0 && state[static_cast<std::size_t>(at)] == 0) {
                state[static_cast<std::size_t>(at)] = 1;
                walk.push_back(at);
                at = objects_[static_cast<std::size_t>(at)].parent;
            }
            // With A under B and B under A, the walk from A marks both and comes back to A, still
            // in state 1, so A is reported.
            if (at >= 0 && state[static_cast<std::size_t>(at)] == 1)
                fail(at, -1, "member \"parent\": " + inQuotes(objects_[static_cast<std::size_t>(at)].parentId) +
                                 " makes the object its own ancestor");
            // The walk ended well, so everything on it is cleared and later walks can stop there.
            for (int w : walk) state[static_cast<std::size_t>(w)] = 2;
        }
    }

    std::string label_;
    Document doc_;
    std::vector<PlannedObject> objects_;
    std::unordered_map<std::string_view, int> ids_;  // views into doc_
    std::vector<PendingObjectRef> objectRefs_;
    std::vector<char> seen_;  // per document node: bound to a field
};

// ---------------------------------------------------------------- FieldBinder

FieldBinder::FieldBinder(Loader& loader, int object, int component, const Node* fields)
    : loader_(loader), doc_(loader.document()), object_(object), component_(component) {
    // fields is null when the component has no "fields"; every lookup then finds nothing and the
    // fields keep their values.
    frames_.push_back(Frame{fields, nullptr, false, 0});
}

// To be called after describe(); by then the nested frames are closed and only the outermost
// members remain to be checked.
void FieldBinder::finish() { checkUnknown(frames_.front()); }

// Joins the open levels into a readable path, such as "points[2].x" for x in the third record of a
// list. A record inside a list has no name and adds nothing itself.
std::string FieldBinder::path(const char* leaf) const {
    std::string p;
    for (std::size_t i = 1; i < frames_.size(); ++i) {
        const Frame& f = frames_[i];
        if (f.name) p += (p.empty() ? "" : ".") + std::string(f.name);
        if (f.list) p += "[" + std::to_string(f.index) + "]";
    }
    if (leaf) p += (p.empty() ? "" : ".") + std::string(leaf);
    return p;
}

void FieldBinder::fail(const char* name, const std::string& what) const {
    throw SceneFileError(loader_.whereComponent(object_, component_) + ", field \"" + path(name) + "\": " + what);
}

// Finds the JSON value for a declared field in the current frame. Null means the file leaves it
// out, and callers then leave the field untouched.
const Node* FieldBinder::lookup(const char* name) {
    const Frame& f = frames_.back();
    if (!f.node) return nullptr;
    if (f.list) {
        // In a list the current index selects the value; a name does not apply there, nor does an
        // index past the end.
        if (name || f.index >= f.node->count) return nullptr;
        return &doc_.at(*f.node, f.index);
    }
    if (!name) return nullptr;
    const Node* m = doc_.member(*f.node, name);
    if (!m) return nullptr;
    // Marked even if the value is then refused or is null: the name is known, only its content may
    // be wrong.
    loader_.markSeen(*m);
    if (m->kind == Kind::Repeated) fail(name, "given more than once");
    return m;
}

// Throws for the first member that no lookup asked for. Lists have no names to check, and a frame
// without a node has no members.
void FieldBinder::checkUnknown(const Frame& f) {
    if (!f.node || f.list) return;
    for (std::size_t i = 0; i < f.node->count; ++i) {
        const Node& m = doc_.at(*f.node, i);
        if (loader_.seen(m)) continue;
        const std::string where = path(nullptr);
        const std::string_view k = doc_.key(m);
        const std::string full = where.empty() ? std::string(k) : where + "." + std::string(k);
        throw SceneFileError(loader_.whereComponent(object_, component_) + ", field " + inQuotes(full) +
                             ": no such field in " + loader_.object(object_).components[static_cast<std::size_t>(component_)].type);
    }
}

void FieldBinder::value(const char* name, bool& v) {
    // This pattern is shared by the scalar overloads: absent keeps the default, a wrong kind
    // throws, and the field is written only after all checks.
    const Node* j = lookup(name);
    if (!j) return;
    if (j->kind != Kind::Boolean) fail(name, "expected true or false, got " + loader_.describe(*j));
    v = j->flag;
}

void FieldBinder::value(const char* name, int& v) {
    const Node* j = lookup(name);
    if (!j) return;
    // A break leads to the out-of-range error below the switch, a return means the value was
    // stored.
    switch (j->kind) {
    case Kind::Integer:
        if (j->number.i < INT_MIN || j->number.i > INT_MAX) break;
        v = static_cast<int>(j->number.i);
        return;
    case Kind::Unsigned:
        if (j->number.u > static_cast<std::uint64_t>(INT_MAX)) break;
        v = static_cast<int>(j->number.u);
        return;
    case Kind::Float:
        // A float that is whole is taken as an integer: 3.0 gives 3, 3.5 is refused, and 3e9
        // passes this test but fails the range test.
        if (j->number.d != std::floor(j->number.d)) fail(name, "expected an integer, got " + loader_.describe(*j));
        if (j->number.d < INT_MIN || j->number.d > INT_MAX) break;
        v = static_cast<int>(j->number.d);
        return;
    default: fail(name, "expected an integer, got " + loader_.describe(*j));
    }
    fail(name, "expected an integer, got " + loader_.describe(*j) + ", which is out of range");
}

void FieldBinder::value(const char* name, float& v) {
    const Node* j = lookup(name);
    if (!j) return;
    if (!isNumber(*j)) fail(name, "expected a number, got " + loader_.describe(*j));
    const double d = numberOf(*j);
    // Checked before the cast, since a double beyond the float range has no float value to convert
    // to.
    if (std::fabs(d) > FLT_MAX) fail(name, "expected a number, got " + loader_.describe(*j) + ", which is out of range");
    v = static_cast<float>(d);
}

void FieldBinder::value(const char* name, std::string& v) {
    const Node* j = lookup(name);
    if (!j) return;
    if (j->kind != Kind::String) fail(name, "expected a string, got " + loader_.describe(*j));
    v.assign(doc_.text(*j));
}

// Handles two to four floats. The array length must match exactly.
void FieldBinder::vector(const char* name, float* out, int n) {
    const Node* j = lookup(name);
    if (!j) return;
    if (j->kind != Kind::Array || j->count != static_cast<std::uint32_t>(n))
        fail(name, "expected an array of " + std::to_string(n) + " numbers, got " + loader_.describe(*j));
    // Gathered here first, so an error in a later element does not leave the field half written.
    float tmp[4];
    for (int k = 0; k < n; ++k) {
        const Node& e = doc_.at(*j, static_cast<std::size_t>(k));
        if (!isNumber(e) || std::fabs(numberOf(e)) > FLT_MAX)
            fail(name, "expected an array of " + std::to_string(n) + " numbers, but element " + std::to_string(k) + " is " +
                           loader_.describe(e));
        tmp[k] = static_cast<float>(numberOf(e));
    }
    std::copy(tmp, tmp + n, out);
}

void FieldBinder::enumeration(const char* name, int& v, const EnumInfo& info) {
    const Node* j = lookup(name);
    if (!j) return;
    // Lists the accepted names, built only when a message needs them.
    auto names = [&] {
        std::string s;
        for (const auto& item : info.items) s += (s.empty() ? "" : ", ") + item.first;
        return s;
    };
    if (j->kind != Kind::String)
        fail(name, std::string("expected the name of a ") + info.typeName + " (" + names() + "), got " + loader_.describe(*j));
    const std::string_view text = doc_.text(*j);
    for (const auto& item : info.items) {
        // Names must match exactly, upper and lower case included; numbers are not accepted for an
        // enumeration.
        if (item.first == text) {
            v = item.second;
            return;
        }
    }
    fail(name, inQuotes(text) + " is not a " + info.typeName + " (expected one of " + names() + ")");
}

// Resolves an id to an object index or throws, so the result is always a valid index into the
// plan. Callers deal with null first.
int FieldBinder::objectIndex(const Node& j, const char* name) {
    if (j.kind != Kind::String) fail(name, "expected an object id (a string) or null, got " + loader_.describe(j));
    const int target = loader_.findId(doc_.text(j));
    if (target < 0) fail(name, "no object has the id " + inQuotes(doc_.text(j)));
    return target;
}

void FieldBinder::objectRef(const char* name, Ref<SceneObject>& v) {
    const Node* j = lookup(name);
    if (!j) return;
    if (j->kind == Kind::Null) {
        v = nullptr;
        return;
    }
    // The object does not exist yet, so the field's address and the target index are noted for
    // build().
    loader_.addObjectRef(&v, objectIndex(*j, name));
}

void FieldBinder::componentRef(const char* name, ComponentSlot& slot) {
    const Node* j = lookup(name);
    if (!j) return;
    if (j->kind == Kind::Null) {
        slot.set(nullptr);
        return;
    }
    // Unlike objects, components already exist during planning, so the slot can be set right away,
    // even when the target is later in the file.
    const int target = objectIndex(*j, name);
    // The components are not on their objects yet; taking the first that fits is what
    // ComponentSlot::pick does on a built object.
    for (auto& c : loader_.object(target).components)
        if (c.component && slot.set(c.component.get())) return;
    // Reached when the target has no component that the slot accepts, or no components at all.
    fail(name, loader_.objectName(target) + " has no " + slot.expected() + " component");
}

void FieldBinder::asset(const char* name, AssetKind kind, std::string& assetName) {
    const Node* j = lookup(name);
    if (!j) return;
    if (j->kind != Kind::String)
        fail(name, std::string("expected the name of a ") + (kind == AssetKind::Picture ? "picture" : "sound") +
                       " (a string), got " + loader_.describe(*j));
    // Stores the name only; whether such an asset exists is not checked here.
    assetName.assign(doc_.text(*j));
}

// Opens a list level and returns how many elements describe() should go through.
std::size_t FieldBinder::beginList(const char* name, std::size_t size) {
    const Node* j = lookup(name);
    if (j && j->kind != Kind::Array) fail(name, "expected an array, got " + loader_.describe(*j));
    frames_.push_back(Frame{j, name, true, 0});
    // The file's count replaces the present size. Without the member the present size is returned,
    // and the elements keep their values because lookups in a frame without a node find nothing.
    return j ? j->count : size;
}

// Has to be called before an element's value is read, as lookup() and path() use this index.
void FieldBinder::element(std::size_t index) { frames_.back().index = index; }

void FieldBinder::endList() {
    if (frames_.size() > 1) frames_.pop_back();
}

// An absent record still gets a frame, so that beginRecord() and endRecord() stay paired and the
// fields inside keep their values.
void FieldBinder::beginRecord(const char* name) {
    const Node* j = lookup(name);
    if (j && j->kind != Kind::Object) fail(name, "expected an object, got " + loader_.describe(*j));
    frames_.push_back(Frame{j, name, false, 0});
}

void FieldBinder::endRecord() {
    if (frames_.size() <= 1) return;
    // Checked before the frame is popped, so the message still has the record in its path.
    checkUnknown(frames_.back());
    frames_.pop_back();
}

}  // namespace

// Parsing and planning come before the engine is touched, so a SceneFileError leaves no build
// open.
void loadSceneText(Engine& engine, const std::string& text, const std::string& label) {
    Loader loader(text, label);
    loader.plan();
    // If the caller has already begun a build, the objects join it and ending it is left to the
    // caller.
    const bool own = !engine.building();
    if (own) engine.beginBuild();
    loader.build(engine);
    if (own) engine.endBuild();
}

void loadSceneFile(Engine& engine, const std::string& path) {
    std::error_code ec;
    // Tested first because on some platforms a folder opens like a file and fails only when read.
    // With ec, a missing path does not throw here but goes on to the open error below.
    if (std::filesystem::is_directory(path, ec)) throw SceneFileError(path + ": is a folder, not a scene file");
    // Binary mode keeps the bytes unchanged, so error positions match the file on disk.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneFileError(path + ": cannot open the scene file (" + std::strerror(errno) + ")");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw SceneFileError(path + ": cannot read the scene file");
    loadSceneText(engine, text, path);
}

}  // namespace engine
