/*
 * Turns parsed ASN.1 files into one Schema whose types refer to each other by index into a shared
 * node table. Run indexes modules, assignments and imports first, since name lookup rests on them,
 * then gives each plain type assignment a node before filling any in, so forward and recursive
 * references need no ordering. A parameterised type is expanded on use into a node whose body
 * waits in a queue. Selections, tags and structures are noted in lists during the build for the
 * later passes. An unresolved name becomes an Undefined node, so linking goes on.
 */
#include "Linker.h"

#include "ModuleSet.h"
#include "SchemaParser.h"

#include <algorithm>

namespace Asn1Schema::Link {

namespace {

// The classes X.681 defines for every module (Annex A and B), written in the notation.
constexpr std::string_view BuiltInClasses = R"(BuiltInClasses DEFINITIONS ::= BEGIN
TYPE-IDENTIFIER ::= CLASS { &id OBJECT IDENTIFIER UNIQUE, &Type }
  WITH SYNTAX { &Type IDENTIFIED BY &id }
ABSTRACT-SYNTAX ::= CLASS { &id OBJECT IDENTIFIER UNIQUE, &Type,
  &property BIT STRING { handles-invalid-encodings(0) } DEFAULT {} }
  WITH SYNTAX { &Type IDENTIFIED BY &id [HAS PROPERTY &property] }
END
)";

} // namespace

// The built-in classes are parsed as one more file and must stay last: loops that stop at f + 1 <
// files_.size() pass over it, and Lookup finds it at files_.size() - 1. Environment 0 is created
// empty here, so a context with Env 0 stands for code outside any expansion.
Linker::Linker(std::vector<Syntax::File> files) : files_(std::move(files)) {
    files_.push_back(ParseFile("", std::string(BuiltInClasses)));
    envs_.emplace_back();
}

Schema Linker::Run() {
    for (size_t f = 0; f + 1 < files_.size(); ++f)
        for (const Diagnostic& d : files_[f].Diagnostics)
            out_.Diagnostics.push_back(d);
    // Most syntax types become one node; instances of parameterised types add some.
    size_t syntaxTypes = 0;
    for (const Syntax::File& f : files_)
        syntaxTypes += f.Types.size();
    // With 1000 syntax types, room for 1500 nodes is reserved and the expansion budget is 116000
    // nodes. The reserve only saves reallocation; the budget is a limit that Instantiate enforces.
    out_.Types.reserve(syntaxTypes + syntaxTypes / 2);
    expansionBudget_ = 100000 + 16 * syntaxTypes;
    // The order matters: Lookup reads the tables IndexModules fills, and CheckImports marks bad
    // imports in reported_ before BuildAll meets their uses, which keeps those uses from warning
    // again.
    IndexModules();
    CheckImports();
    BuildAll();
    ResolveSelections();
    ExpandComponentsOf();
    AutomaticTags();
    TagModes();
    ListTopLevel();
    // The schema is moved out, so a Linker serves for one Run.
    return std::move(out_);
}

// Nodes are handed round as indexes, because the table may move when it grows; a reference into it
// must not be held across a call that can add a node. Module and file come from the context, so
// the node of an expansion carries the place of the definition, not of the use.
int Linker::NewNode(const Context& c, Syntax::Pos at) {
    TypeNode n;
    n.Module = ModuleOf(c.In).Name;
    n.File = files_[c.In.File].Name;
    n.Line = at.Line;
    n.Column = at.Column;
    out_.Types.push_back(std::move(n));
    return int(out_.Types.size() - 1);
}

// Further warnings are dropped silently once the schema holds 1000 diagnostics. Those of the
// parser count too, as Run copies them in first.
void Linker::Warn(const Context& c, Syntax::Pos at, const std::string& message) {
    if (out_.Diagnostics.size() >= 1000) return;
    out_.Diagnostics.push_back(
        {Severity::Warning, files_[c.In.File].Name, at.Line, at.Column, message});
}

// The key is the module and the name, not the position: ten uses of one undefined name in a module
// give one warning, placed at the first.
void Linker::WarnOnce(const Context& c, Syntax::Pos at, const std::string& name,
                      const std::string& message) {
    if (reported_.insert({c.In, name}).second) Warn(c, at, message);
}

// ---- Names ----

void Linker::IndexModules() {
    // Both tables take the shape of files_, so a ModuleRef indexes them directly. The built-in
    // file is indexed as well, or Lookup could not find its classes.
    names_.resize(files_.size());
    imports_.resize(files_.size());
    for (size_t f = 0; f < files_.size(); ++f) {
        names_[f].resize(files_[f].Modules.size());
        imports_[f].resize(files_[f].Modules.size());
        for (size_t m = 0; m < files_[f].Modules.size(); ++m) {
            const Syntax::Module& mod = files_[f].Modules[m];
            const Context c{{f, m}, 0};
            for (const Syntax::Import& i : mod.Imports)
                imports_[f][m].emplace(i.Symbol, i.Module);
            if (mod.Name.empty()) continue;
            // emplace keeps the first module of a name, and the loop below the first assignment of
            // a name, so lookups by name lead to those.
            if (!modules_.emplace(mod.Name, ModuleRef{f, m}).second)
                Warn(c, mod.At, "module '" + mod.Name + "' is defined again, this one is not used");
            for (size_t a = 0; a < mod.Assignments.size(); ++a) {
                const std::string& name = mod.Assignments[a].Name;
                if (!names_[f][m].emplace(name, a).second)
                    Warn(c, mod.Assignments[a].At,
                         "'" + name + "' is defined again in module '" + mod.Name +
                             "', this one is not used");
            }
        }
    }
}

void Linker::CheckImports() {
    for (size_t f = 0; f + 1 < files_.size(); ++f) {
        for (size_t m = 0; m < files_[f].Modules.size(); ++m) {
            const Context c{{f, m}, 0};
            std::set<std::string> missing;
            for (const Syntax::Import& i : files_[f].Modules[m].Imports) {
                const auto from = modules_.find(i.Module);
                if (from == modules_.end()) {
                    // One warning per absent module, but every symbol is marked as reported: three
                    // symbols imported from one absent module give a single message here and none
                    // where they are used.
                    if (missing.insert(i.Module).second)
                        Warn(c, i.At, "module '" + i.Module + "' is not among the modules");
                    reported_.insert({c.In, i.Symbol});
                } else if (!Lookup(from->second, i.Symbol)) {
                    Warn(c, i.At, "'" + i.Symbol + "' is not defined in module '" + i.Module + "'");
                    reported_.insert({c.In, i.Symbol});
                }
            }
        }
    }
}

// A name as module `m` sees it: its own assignments, then its imports (followed through the
// modules that import it again), then the built-in classes.
std::optional<Symbol> Linker::Lookup(ModuleRef m, const std::string& name,
                                     const std::string& module) {
    // A qualified name starts in the module it names, without consulting the imports of the
    // current one.
    if (!module.empty()) {
        const auto it = modules_.find(module);
        if (it == modules_.end()) return std::nullopt;
        m = it->second;
    }
    // Modules may import a name from each other in a ring. If A takes X from B and B takes it from
    // A, the second visit to A fails the insert and ends the walk.
    std::set<ModuleRef> seen;
    for (int hops = 0; hops < 16 && seen.insert(m).second; ++hops) {
        const auto& names = names_[m.File][m.Module];
        if (const auto it = names.find(name); it != names.end()) return Symbol{m, it->second};
        const auto& imports = imports_[m.File][m.Module];
        const auto import = imports.find(name);
        if (import == imports.end()) break;
        const auto from = modules_.find(import->second);
        // An import from an absent module ends the search at once; the built-in classes are not
        // tried for it.
        if (from == modules_.end()) return std::nullopt;
        m = from->second;
    }
    const size_t builtIn = files_.size() - 1;
    const auto& names = names_[builtIn][0];
    if (const auto it = names.find(name); it != names.end())
        return Symbol{{builtIn, 0}, it->second};
    return std::nullopt;
}

// Looks in the context's own environment and no other, so a parameter is visible only in the body
// of its own expansion. Null means the name is not a parameter there.
const Binding* Linker::Bound(const Context& c, const std::string& name) const {
    const auto& names = envs_[size_t(c.Env)].Names;
    const auto it = names.find(name);
    return it == names.end() ? nullptr : &it->second;
}

// All uses of one name in a module share a single Undefined node, placed at the first use. Callers
// that have already given a more exact warning pass report as false.
int Linker::Undefined(const Context& c, const std::string& name, Syntax::Pos at, bool report) {
    if (report) WarnOnce(c, at, name, "'" + name + "' is not defined");
    const auto key = std::make_pair(c.In, name);
    if (const auto it = undefined_.find(key); it != undefined_.end()) return it->second;
    const int n = NewNode(c, at);
    N(n).Kind = TypeKind::Undefined;
    N(n).Name = name;
    undefined_.emplace(key, n);
    return n;
}

// Whether a Value or Governed assignment has a class as its governor (an object or object
// set) rather than a type (a value or value set).
bool Linker::IsClassGoverned(const Symbol& s) {
    const Syntax::Assignment& a = AssignmentOf(s);
    if (a.Type < 0) return false;
    const Syntax::Type& gov = files_[s.In.File].Types[size_t(a.Type)];
    if (gov.What != Syntax::Kind::Reference) return false;
    return ResolveClass(Context{s.In, 0}, gov.Name).has_value();
}

// ---- Types ----

void Linker::BuildAll() {
    // Two passes: the first gives every type assignment its node, the second fills them.
    // BuildReference can then link to a type whose body has not been built yet, and takes a
    // missing entry in assignmentNode_ to mean that the name is no type.
    std::vector<Symbol> order;
    for (size_t f = 0; f + 1 < files_.size(); ++f) {
        for (size_t m = 0; m < files_[f].Modules.size(); ++m) {
            const Syntax::Module& mod = files_[f].Modules[m];
            for (size_t a = 0; a < mod.Assignments.size(); ++a) {
                const Symbol s{{f, m}, a};
                const Syntax::Assignment& as = mod.Assignments[a];
                // If a module defines a name at positions 2 and 5, the index holds 2 and the
                // assignment at 5 is passed over. Parameterised assignments get no node here, as
                // they exist only as expansions.
                if (names_[f][m][as.Name] != a || !as.Parameters.empty()) continue;
                const bool type =
                    as.What == Syntax::Assignment::Kind::Type ||
                    (as.What == Syntax::Assignment::Kind::Governed && !IsClassGoverned(s));
                if (!type || ResolveClass(Context{s.In, 0}, as.Name)) continue;
                assignmentNode_[s] = NewNode(Context{s.In, 0}, as.At);
                order.push_back(s);
            }
        }
    }
    for (const Symbol& s : order) {
        const Syntax::Assignment& a = AssignmentOf(s);
        const int n = assignmentNode_[s];
        Build(Context{s.In, 0}, a.Type, n);
        // Set after Build, because BuildReference writes the name of the referenced type into the
        // node: for A ::= B it holds "B" until this line makes it "A".
        N(n).Name = a.Name;
        out_.TopLevel.push_back({ModuleOf(s.In).Name, a.Name, n});
        // Building one body can queue further expansions, so the loop runs until none is left. The
        // entry is copied before it is popped, since Build may push into the same queue.
        while (!queue_.empty()) {
            const Pending p = queue_.back();
            queue_.pop_back();
            Build(Context{p.Of.In, p.Env}, AssignmentOf(p.Of).Type, p.Node);
            N(p.Node).Name = AssignmentOf(p.Of).Name;
        }
    }
}

// Fills the node `into` if one is given, which is how assignments and expansions get bodies for
// nodes others already point to; a negative value makes a new node. The returned index is the node
// filled, whatever happens inside, so callers need no error path.
int Linker::Build(const Context& c, int syntax, int into) {
    const Syntax::Type s = FileOf(c).Types[size_t(syntax)];
    const int n = into >= 0 ? into : NewNode(c, s.At);
    N(n).Line = s.At.Line;
    N(n).Column = s.At.Column;
    // Inline types recurse through Build, and depth_ counts the calls now open. Both ways out must
    // lower it again, or later types would be refused at a lower nesting. A type beyond the limit
    // is kept as Any.
    if (++depth_ > 4 * MaxNesting) {
        --depth_;
        Warn(c, s.At, "nesting too deep");
        N(n).Kind = TypeKind::Any;
        return n;
    }
    switch (s.What) {
    case Syntax::Kind::Builtin:
        BuildBuiltin(c, s, n);
        break;
    case Syntax::Kind::Sequence:
    case Syntax::Kind::Set:
    case Syntax::Kind::Choice:
        BuildStructure(c, s, n);
        break;
    case Syntax::Kind::SequenceOf:
    case Syntax::Kind::SetOf: {
        N(n).Kind = s.What == Syntax::Kind::SequenceOf ? TypeKind::SequenceOf : TypeKind::SetOf;
        N(n).ItemName = s.ItemName;
        // The element is built into a local first, since Build can add nodes and move the table;
        // the parent node is written only after that.
        const int element = Build(c, s.Inner);
        N(n).Target = element;
        break;
    }
    case Syntax::Kind::Tagged: {
        N(n).Kind = TypeKind::Tagged;
        N(n).TypeTag = s.TypeTag;
        if (!s.TagNumber.Empty()) {
            // The number may be a named value, so it is evaluated to text first. A result such as
            // "1.5" or "-1" is refused with a warning.
            const auto number = Evaluate(c, s.TagNumber);
            if (number && number->find('.') == std::string::npos && (*number)[0] != '-')
                N(n).TypeTag.Number = uint32_t(std::stoul(number->substr(0, 9)));
            else
                Warn(c, s.At,
                     "the tag number '" + RangeText(FileOf(c), s.TagNumber) + "' is not known");
        }
        // Notes whether the tag stands directly before a parameter name. This has to be asked
        // here, where the environment is at hand; the node built for the inner type is an ordinary
        // reference.
        const Syntax::Type& inner = FileOf(c).Types[size_t(s.Inner)];
        const bool dummy = inner.What == Syntax::Kind::Reference && inner.Module.empty() &&
                           Bound(c, inner.Name) != nullptr;
        const int target = Build(c, s.Inner);
        N(n).Target = target;
        // Only the facts about tagging are recorded, as the type behind the tag may still be an
        // unfilled node at this point.
        tagged_.push_back({n, s.Mode, ModuleOf(c.In).Default, dummy});
        break;
    }
    case Syntax::Kind::Reference:
        BuildReference(c, s, n);
        break;
    case Syntax::Kind::Any:
        N(n).Kind = TypeKind::Any;
        N(n).DefinedBy = s.DefinedBy;
        break;
    case Syntax::Kind::ClassField:
        BuildClassField(c, s, n);
        break;
    case Syntax::Kind::Selection: {
        N(n).Kind = TypeKind::Reference;
        // The alternative cannot be picked yet: the choice may be a reference to a node that is
        // still empty. The node stays a Reference without a target, and the record keeps what is
        // needed to find the alternative by name.
        const int choice = Build(c, s.Inner);
        selections_.push_back({n, choice, s.Name, c, s.At});
        break;
    }
    }
    --depth_;
    return n;
}

void Linker::BuildBuiltin(const Context& c, const Syntax::Type& s, int n) {
    N(n).Kind = TypeKind::Universal;
    N(n).Keyword = s.Name;
    N(n).TypeTag = s.TypeTag;
    N(n).Named = Named(c, s.Named, s.Name == "ENUMERATED");
    N(n).Extensible = s.Extensible;
    if (s.Inner >= 0) {
        const int contained = Build(c, s.Inner);
        N(n).Target = contained;
    }
}

void Linker::BuildStructure(const Context& c, const Syntax::Type& s, int n) {
    N(n).Kind = s.What == Syntax::Kind::Sequence ? TypeKind::Sequence
                : s.What == Syntax::Kind::Set    ? TypeKind::Set
                                                 : TypeKind::Choice;
    N(n).Extensible = s.Extensible || ModuleOf(c.In).ExtensibilityImplied;
    // Automatic starts from the module's tagging default and can only be turned off, by a
    // component written with a tag.
    Structure st{n, {}, ModuleOf(c.In).Default == Syntax::Module::Tagging::Automatic};
    for (const Syntax::Component& sc : s.Components) {
        Component comp;
        comp.Extension = sc.Extension;
        if (sc.What == Syntax::Component::Kind::ComponentsOf) {
            // The size before the push is the index the placeholder will get: after two ordinary
            // components, 2 is noted.
            st.ComponentsOf.push_back(N(n).Components.size());
        } else {
            comp.Name = sc.Name;
            comp.Optional = sc.Optional;
            comp.HasDefault = !sc.Default.Empty();
            // A component with a default may be absent from an encoding, so it counts as optional
            // too.
            comp.Optional = comp.Optional || comp.HasDefault;
            comp.DefaultValue = RangeText(FileOf(c), sc.Default);
            // The decision for automatic tags looks at the components as written, before
            // COMPONENTS OF brings in others.
            const Syntax::Type& written = FileOf(c).Types[size_t(sc.Type)];
            // INSTANCE OF is held as a Tagged type although no tag was written, so it must not
            // switch automatic tagging off.
            if (written.What == Syntax::Kind::Tagged && written.Name != "INSTANCE OF")
                st.Automatic = false;
        }
        comp.Type = Build(c, sc.Type);
        N(n).Components.push_back(std::move(comp));
    }
    // Recorded after the components are built, so a structure written inline inside another comes
    // before the outer one in the list.
    structures_.push_back(std::move(st));
}

int Linker::BuildReference(const Context& c, const Syntax::Type& s, int n) {
    N(n).Kind = TypeKind::Reference;
    N(n).Name = s.Name;
    if (s.Module.empty()) {
        // Parameters are tried before the module's names, so a parameter hides an assignment of
        // the same name. A qualified name cannot mean a parameter and skips this step.
        if (const Binding* b = Bound(c, s.Name)) {
            if (b->What == Binding::Kind::Type) {
                N(n).Target = b->Type;
                dummyRefs_.insert(n);
            } else {
                Warn(c, s.At, "the parameter '" + s.Name + "' is not a type");
                N(n).Target = Undefined(c, s.Name, s.At, false);
            }
            return n;
        }
    }
    const std::optional<Symbol> sym = Lookup(c.In, s.Name, s.Module);
    if (!sym) {
        const std::string name = s.Module.empty() ? s.Name : s.Module + "." + s.Name;
        N(n).Target = Undefined(c, name, s.At, true);
        return n;
    }
    const Syntax::Assignment& a = AssignmentOf(*sym);
    if (!a.Parameters.empty()) return Instantiate(c, *sym, s, n);
    // Lookup may also find a class, a value or an object set. Those have no entry in
    // assignmentNode_, so they fall through to the warning below.
    if (const auto it = assignmentNode_.find(*sym); it != assignmentNode_.end()) {
        if (!s.Actuals.empty()) Warn(c, s.At, "'" + s.Name + "' takes no parameters");
        N(n).Target = it->second;
        return n;
    }
    Warn(c, s.At, "'" + s.Name + "' is not a type");
    N(n).Target = Undefined(c, s.Name, s.At, false);
    return n;
}

// Evaluates an actual parameter in the context of its use and records that context in Where, as
// names inside it must be resolved there and not in the module of the parameterised type.
Binding Linker::BindActual(const Context& c, const Syntax::Actual& a) {
    Binding b;
    b.Where = c;
    if (a.Type < 0) {
        b.What = Binding::Kind::Tokens;
        b.Tokens = a.Tokens;
        const Syntax::File& f = FileOf(c);
        // `{Name}` of a parameter passes that parameter's binding on.
        if (a.Tokens.Last == a.Tokens.First + 3 &&
            f.Tokens[a.Tokens.First + 1].Kind == TokenKind::Word)
            if (const Binding* outer = Bound(c, std::string(f.TextOf(a.Tokens.First + 1))))
                if (outer->What == Binding::Kind::Tokens) return *outer;
        return b;
    }
    const Syntax::Type& t = FileOf(c).Types[size_t(a.Type)];
    if (t.What == Syntax::Kind::Reference && t.Module.empty() && t.Actuals.empty()) {
        // A parameter passed on keeps its whole binding, the original Where included, so it means
        // the same at any depth of expansion.
        if (const Binding* outer = Bound(c, t.Name)) return *outer;
        const std::optional<Symbol> sym = Lookup(c.In, t.Name);
        const bool notType = ResolveClass(c, t.Name) ||
                             (sym && AssignmentOf(*sym).What != Syntax::Assignment::Kind::Type &&
                              IsClassGoverned(*sym));
        if (notType) {
            b.What = Binding::Kind::Name;
            b.Name = t.Name;
            return b;
        }
    }
    b.What = Binding::Kind::Type;
    // The type is built once, here; each mention of the parameter in the expansion then links to
    // this node.
    b.Type = Build(c, a.Type);
    return b;
}

// The assignment that `{Name}` names, so that every `{DigestSet}` gives one expansion.
std::optional<Symbol> Linker::NamedSet(const Binding& b) {
    const Syntax::File& f = FileOf(b.Where);
    if (b.Tokens.Last != b.Tokens.First + 3 || f.Tokens[b.Tokens.First + 1].Kind != TokenKind::Word)
        return std::nullopt;
    return Lookup(b.Where.In, std::string(f.TextOf(b.Tokens.First + 1)));
}

// The key of an actual that is a plain name defined outside any parameter list, the same
// wherever it is written: `List{t}` inside the expansion of `List` is that expansion again
// instead of a new one at every level.
std::optional<std::string> Linker::NamedActual(const Context& c, const Syntax::Actual& a) {
    const Syntax::File& f = FileOf(c);
    std::string name;
    if (a.Type >= 0) {
        const Syntax::Type& t = f.Types[size_t(a.Type)];
        if (t.What != Syntax::Kind::Reference || !t.Module.empty() || !t.Actuals.empty())
            return std::nullopt;
        name = t.Name;
    } else if (a.Tokens.Last == a.Tokens.First + 1 &&
               f.Tokens[a.Tokens.First].Kind == TokenKind::Word) {
        name = f.TextOf(a.Tokens.First);
    } else {
        return std::nullopt;
    }
    // A parameter name has no fixed meaning, as it depends on the environment, so its key must
    // come from the binding instead.
    if (Bound(c, name) != nullptr) return std::nullopt;
    const std::optional<Symbol> sym = Lookup(c.In, name);
    if (!sym) return "|U" + name;
    return "|Y" + std::to_string(sym->In.File) + ":" + std::to_string(sym->In.Module) + ":" +
           std::to_string(sym->Assignment);
}

// What tells one actual parameter from another in the key of an expansion.
std::string Linker::ActualKey(const Context& c, const Syntax::Actual* actual, const Binding& b) {
    // The name is tried before the binding because BindActual builds a new node at each use. Two
    // uses of List{t} might bind nodes 40 and 57 and differ as "|T40" and "|T57", while both give
    // "|Y0:2:7" when t is assignment 7 of module 2 in file 0.
    if (actual != nullptr)
        if (std::optional<std::string> named = NamedActual(c, *actual)) return std::move(*named);
    switch (b.What) {
    case Binding::Kind::Type:
        return "|T" + std::to_string(b.Type);
    case Binding::Kind::Name:
        return "|N" + std::to_string(b.Where.In.File) + ":" + std::to_string(b.Where.In.Module) +
               ":" + std::to_string(b.Where.Env) + ":" + b.Name;
    case Binding::Kind::Tokens:
        if (const std::optional<Symbol> named = NamedSet(b))
            return "|S" + std::to_string(named->In.File) + ":" + std::to_string(named->In.Module) +
                   ":" + std::to_string(named->Assignment);
        // Other token lists are told apart by position, not by content. The environment is part of
        // the key, since the same text can mean something else under other bindings.
        return "|R" + std::to_string(b.Where.In.File) + ":" + std::to_string(b.Where.Env) + ":" +
               std::to_string(b.Tokens.First) + ":" + std::to_string(b.Tokens.Last);
    }
    return {};
}

// A parameterised type with its actual parameters: one expansion per distinct set of actual
// parameters, built later from the queue, so that a recursive parameterised type refers to
// its own expansion instead of expanding without end.
int Linker::Instantiate(const Context& c, const Symbol& sym, const Syntax::Type& s, int n) {
    const Syntax::Assignment& a = AssignmentOf(sym);
    if (a.What != Syntax::Assignment::Kind::Type) {
        Warn(c, s.At, "'" + s.Name + "' is not a type");
        N(n).Target = Undefined(c, s.Name, s.At, false);
        return n;
    }
    // Depth grows by one from the environment of the use, so it measures expansions nested in each
    // other, not their total. An expansion at exactly MaxInstanceDepth is still made.
    const int depth = envs_[size_t(c.Env)].Depth + 1;
    if (depth > MaxInstanceDepth) {
        // Once per place: every path through a recursive type reaches the bound there.
        if (tooDeep_.insert({c.In.File, s.At.Line, s.At.Column}).second)
            Warn(c, s.At,
                 "'" + s.Name + "' is expanded more than " + std::to_string(MaxInstanceDepth) +
                     " deep, the rest stays undefined");
        N(n).Target = Undefined(c, s.Name, s.At, false);
        return n;
    }
    // Expansions whose actual parameters differ at every level (a new inline type each
    // time, or one in each of two components) would otherwise grow without bound in breadth.
    if (out_.Types.size() > expansionBudget_) {
        // The size compared is that of the whole node table, not of the expansions alone. The flag
        // keeps the warning to one for the whole link.
        if (!budgetSpent_)
            Warn(c, s.At,
                 "parameterised types expand to more than " + std::to_string(expansionBudget_) +
                     " types, '" + s.Name + "' and the rest stay undefined");
        budgetSpent_ = true;
        N(n).Target = Undefined(c, s.Name, s.At, false);
        return n;
    }
    // A wrong count is only warned about: missing parameters are bound to Undefined nodes below,
    // and surplus ones are ignored.
    if (s.Actuals.size() != a.Parameters.size())
        Warn(c, s.At,
             "'" + s.Name + "' takes " + std::to_string(a.Parameters.size()) +
                 (a.Parameters.size() == 1 ? " parameter" : " parameters") + ", found " +
                 std::to_string(s.Actuals.size()));
    Env env;
    env.Depth = depth;
    std::string key = std::to_string(sym.In.File) + ":" + std::to_string(sym.In.Module) + ":" +
                      std::to_string(sym.Assignment);
    for (size_t i = 0; i < a.Parameters.size(); ++i) {
        Binding b;
        if (i < s.Actuals.size()) {
            b = BindActual(c, s.Actuals[i]);
        } else {
            b.Type = Undefined(c, a.Parameters[i].Name, s.At, false);
        }
        key += ActualKey(c, i < s.Actuals.size() ? &s.Actuals[i] : nullptr, b);
        env.Names[a.Parameters[i].Name] = std::move(b);
    }
    // Take List{T} ::= SEQUENCE { a T, b List{T} OPTIONAL } used as List{INTEGER}. INTEGER is
    // built as, say, node 40, which ends the key in "|T40". Inside the body T is bound to node 40,
    // so the inner List{T} has the same key and links back to the expansion.
    if (const auto it = instances_.find(key); it != instances_.end()) {
        N(n).Target = it->second;
        return n;
    }
    envs_.push_back(std::move(env));
    const int instance = NewNode(Context{sym.In, 0}, a.At);
    N(instance).Name = a.Name;
    // Registered before the body is built, or the recursive use inside that body would not find
    // it. The queue entry takes the index of the environment pushed just above.
    instances_.emplace(key, instance);
    queue_.push_back({sym, int(envs_.size() - 1), instance});
    N(n).Target = instance;
    return n;
}

std::vector<NamedNumber>
Linker::Named(const Context& c, const std::vector<Syntax::NamedItem>& items, bool enumerated) {
    std::vector<NamedNumber> out;
    std::set<int64_t> used;
    for (const Syntax::NamedItem& item : items) {
        NamedNumber nn;
        nn.Name = item.Name;
        nn.Extension = item.Extension;
        if (!item.Value.Empty()) {
            const auto v = Evaluate(c, item.Value);
            // At most 18 characters, sign included, so the conversion to int64_t cannot overflow.
            if (v && v->find('.') == std::string::npos && v->size() < 19) {
                nn.Value = std::stoll(*v);
                used.insert(nn.Value);
            } else {
                Warn(c, item.At, "the number of '" + item.Name + "' is not known");
            }
            nn.Value = nn.Value;
            out.push_back(nn);
            continue;
        }
        // INT64_MIN marks an item still to be numbered. No written number can equal it, given the
        // length limit above.
        nn.Value = INT64_MIN; // numbered below
        out.push_back(nn);
    }
    // Outside ENUMERATED nothing is numbered for the writer, so an item without a number leaves
    // with the marker as its value.
    if (!enumerated) return out;
    // Root items without a number take the smallest numbers not used in the root; each
    // extension item without one takes one more than the largest before it.
    int64_t next = 0;
    // For a, b(0), c, ..., d the set starts as {0}: a takes 1, b keeps 0, c takes 2 and d, an
    // extension, takes 3. Starting at -1 lets an extension item with nothing before it become 0.
    int64_t largest = -1;
    for (NamedNumber& nn : out) {
        if (nn.Value != INT64_MIN) {
            largest = std::max(largest, nn.Value);
            continue;
        }
        if (nn.Extension) {
            nn.Value = largest + 1;
        } else {
            // next need not go back, as numbers are only added to the set.
            while (used.count(next))
                ++next;
            nn.Value = next;
        }
        used.insert(nn.Value);
        largest = std::max(largest, nn.Value);
    }
    return out;
}

} // namespace Asn1Schema::Link
