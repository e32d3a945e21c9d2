// The linker behind ModuleSet::Link (internal to schema/): names resolved across modules,
// types built into the schema's node vector, parameterised types expanded by substitution,
// objects read in their class's syntax, and the passes that need every type built first
// (selection types, COMPONENTS OF, automatic tags, implicit or explicit tags).
#pragma once

#include "SchemaSyntax.h"
#include "SchemaTypes.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace Asn1Schema::Link {

// A module: its file and its index in the file.
struct ModuleRef {
    size_t File = 0, Module = 0;
    auto operator<=>(const ModuleRef&) const = default;
};

// An assignment of a module.
struct Symbol {
    ModuleRef In;
    size_t Assignment = 0;
    auto operator<=>(const Symbol&) const = default;
};

// Where a syntax node is read: the module whose names it sees and the parameters bound.
struct Context {
    ModuleRef In;
    int Env = 0;
};

// What a parameter of a parameterised assignment stands for in one expansion.
struct Binding {
    enum class Kind { Type, Name, Tokens };
    Kind What = Kind::Type;
    int Type = -1;        // Type: the node of the actual type
    Context Where;        // Name, Tokens: where the actual was written
    std::string Name;     // Name: a class, object set or value named by the actual
    Syntax::Range Tokens; // Tokens: a value or object set in braces
};

struct Env {
    std::map<std::string, Binding> Names;
    int Depth = 0;
};

struct ClassInfo {
    Context Where;
    const Syntax::ClassDef* Def = nullptr;
    std::string Name;
};

// The setting of one field of an object.
struct Setting {
    int Type = -1;       // a type field's type
    Context Where;       // where the value was written
    Syntax::Range Value; // a value field's value
};
using Object = std::map<std::string, Setting>;

class Linker {
public:
    explicit Linker(std::vector<Syntax::File> files);
    Schema Run();

private:
    std::vector<Syntax::File> files_;
    Schema out_;
    std::map<std::string, ModuleRef> modules_;
    std::vector<std::vector<std::map<std::string, size_t>>> names_;        // [file][module]
    std::vector<std::vector<std::map<std::string, std::string>>> imports_; // symbol: module
    std::map<Symbol, int> assignmentNode_;
    std::vector<Env> envs_;
    std::map<std::string, int> instances_;
    struct Pending {
        Symbol Of;
        int Env = 0, Node = -1;
    };
    std::vector<Pending> queue_;
    std::map<std::pair<ModuleRef, std::string>, int> undefined_;
    std::set<std::pair<ModuleRef, std::string>> reported_;
    std::map<std::string, int> tables_;
    std::map<Symbol, Object> objects_;
    int depth_ = 0;
    size_t expansionBudget_ = 0; // types past which no parameterised type is expanded
    bool budgetSpent_ = false;
    std::set<std::tuple<size_t, int, int>> tooDeep_; // file, line, column

    // Per node, what the passes after building need.
    struct TagInfo {
        int Node;
        Syntax::TagMode Mode;
        Syntax::Module::Tagging Default;
        bool Dummy;
    };
    std::vector<TagInfo> tagged_;
    struct Selection {
        int Node;
        int Choice;
        std::string Alternative;
        Context Where;
        Syntax::Pos At;
    };
    std::vector<Selection> selections_;
    struct Structure {
        int Node;
        std::vector<size_t> ComponentsOf; // placeholder components to expand
        bool Automatic;                   // automatic tagging applies
    };
    std::vector<Structure> structures_;
    std::set<int> dummyRefs_;
    static constexpr size_t MaxIncluded = 1000000;
    size_t included_ = 0;

    // ---- Access ----
    Syntax::File& FileOf(const Context& c) { return files_[c.In.File]; }
    const Syntax::Module& ModuleOf(ModuleRef m) const { return files_[m.File].Modules[m.Module]; }
    const Syntax::Assignment& AssignmentOf(const Symbol& s) const {
        return ModuleOf(s.In).Assignments[s.Assignment];
    }
    TypeNode& N(int i) { return out_.Types[size_t(i)]; }
    int NewNode(const Context& c, Syntax::Pos at);
    void Warn(const Context& c, Syntax::Pos at, const std::string& message);
    void WarnOnce(const Context& c, Syntax::Pos at, const std::string& name,
                  const std::string& message);

    // ---- Names (Linker.cpp) ----
    void IndexModules();
    void CheckImports();
    std::optional<Symbol> Lookup(ModuleRef m, const std::string& name,
                                 const std::string& module = {});
    const Binding* Bound(const Context& c, const std::string& name) const;
    int Undefined(const Context& c, const std::string& name, Syntax::Pos at, bool report);
    bool IsClassGoverned(const Symbol& s);

    // ---- Types (Linker.cpp) ----
    void BuildAll();
    int Build(const Context& c, int syntax, int into = -1);
    void BuildBuiltin(const Context& c, const Syntax::Type& s, int n);
    void BuildStructure(const Context& c, const Syntax::Type& s, int n);
    int BuildReference(const Context& c, const Syntax::Type& s, int n);
    int Instantiate(const Context& c, const Symbol& sym, const Syntax::Type& s, int n);
    std::optional<std::string> NamedActual(const Context& c, const Syntax::Actual& a);
    std::string ActualKey(const Context& c, const Syntax::Actual* actual, const Binding& b);
    std::optional<Symbol> NamedSet(const Binding& b);
    Binding BindActual(const Context& c, const Syntax::Actual& a);
    std::vector<NamedNumber> Named(const Context& c, const std::vector<Syntax::NamedItem>& items,
                                   bool enumerated);

    // ---- Classes, objects, values (LinkerObjects.cpp) ----
    std::optional<ClassInfo> ResolveClass(const Context& c, const std::string& name, int depth = 0);
    void BuildClassField(const Context& c, const Syntax::Type& s, int n);
    int BuildTable(const Context& c, Syntax::Range set, const ClassInfo& cls,
                   const std::string& field, const std::string& display);
    std::vector<Object> ObjectsOf(const Context& c, Syntax::Range set, const ClassInfo& cls);
    std::optional<Object> ReadObject(const Context& c, Syntax::Range body, const ClassInfo& cls);
    bool MatchSyntax(const Context& c, const ClassInfo& cls, size_t first, size_t last, size_t& pos,
                     size_t end, Object& obj);
    bool ReadSetting(const Context& c, const ClassInfo& cls, const std::string& field, size_t& pos,
                     size_t end, Object& obj);
    std::optional<std::string> Evaluate(const Context& c, Syntax::Range value, int depth = 0);
    std::optional<std::string> EvaluateName(const Context& c, const std::string& name, int depth);
    std::optional<std::string> EvaluateOid(const Context& c, Syntax::Range value, int depth);

    // ---- Passes (LinkerPasses.cpp) ----
    void ResolveSelections();
    void ExpandComponentsOf();
    void AutomaticTags();
    void TagModes();
    void ListTopLevel();
};

} // namespace Asn1Schema::Link
