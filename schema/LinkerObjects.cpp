// Information object classes, objects and object sets (X.681), and the values that object
// identifiers, numbers and identifiers of tables need.
#include "Linker.h"

#include "ModuleSet.h"
#include "SchemaParser.h"

namespace Asn1Schema::Link {

namespace {

// Arcs named by X.660 below the root and its first arcs, for `{ iso member-body(2) ... }`.
std::optional<int> WellKnownArc(const std::vector<std::string>& before, std::string_view name) {
    // The answer depends on the arcs already read, so the same name can differ by place:
    // identified-organization is 3 after 1 but 4 after 0. Below the second arc no name is known
    // here, and EvaluateOid then looks the name up as a value.
    if (before.empty()) {
        if (name == "itu-t" || name == "ccitt") return 0;
        if (name == "iso") return 1;
        if (name == "joint-iso-itu-t" || name == "joint-iso-ccitt") return 2;
    } else if (before.size() == 1 && before[0] == "1") {
        if (name == "standard") return 0;
        if (name == "registration-authority") return 1;
        if (name == "member-body") return 2;
        if (name == "identified-organization") return 3;
    } else if (before.size() == 1 && before[0] == "0") {
        if (name == "recommendation") return 0;
        if (name == "question") return 1;
        if (name == "administration") return 2;
        if (name == "network-operator") return 3;
        if (name == "identified-organization") return 4;
    }
    return std::nullopt;
}

// Splits a component reference into the levels to go up and the names to follow. "@..a.b" gives Up
// = 2 and Names = {a, b}, while "@id" gives Up = 0 and Names = {id}. Spaces are dropped wherever
// they stand.
ComponentPath ParsePath(std::string_view text) {
    ComponentPath p;
    std::string name;
    size_t i = 0;
    while (i < text.size() && (text[i] == '@' || text[i] == ' '))
        ++i;
    while (i < text.size() && (text[i] == '.' || text[i] == ' ')) {
        if (text[i] == '.') ++p.Up;
        ++i;
    }
    // Runs one step past the last character so that the final name, which no separator follows, is
    // pushed as well.
    for (; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '.' || text[i] == ',') {
            if (!name.empty()) p.Names.push_back(name);
            name.clear();
            if (i < text.size() && text[i] == ',') break; // a second reference: the first counts
        } else if (text[i] != ' ') {
            name += text[i];
        }
    }
    return p;
}

} // namespace

// Follows parameters and plain aliases until a class assignment is reached. The result carries the
// class's own name and the context of its module, so its fields are read where the class was
// written and not where it was used. Def points into files_ and is not a copy.
std::optional<ClassInfo> Linker::ResolveClass(const Context& c, const std::string& name,
                                              int depth) {
    // Aliases that lead back to each other, such as A ::= B with B ::= A, end here instead of
    // recursing without limit.
    if (depth > 8) return std::nullopt;
    if (const Binding* b = Bound(c, name)) {
        if (b->What == Binding::Kind::Name) return ResolveClass(b->Where, b->Name, depth + 1);
        return std::nullopt;
    }
    const std::optional<Symbol> sym = Lookup(c.In, name);
    if (!sym) return std::nullopt;
    const Syntax::Assignment& a = AssignmentOf(*sym);
    // An assignment found by name is read in its own module with environment 0, so the parameters
    // bound at the place of use do not reach into it.
    const Context where{sym->In, 0};
    if (a.What == Syntax::Assignment::Kind::Class) return ClassInfo{where, &a.Class, a.Name};
    // `NAME ::= OTHER-CLASS`
    if (a.What == Syntax::Assignment::Kind::Type && a.Parameters.empty()) {
        const Syntax::Type& t = files_[sym->In.File].Types[size_t(a.Type)];
        if (t.What == Syntax::Kind::Reference && t.Actuals.empty() && t.Name != name)
            return ResolveClass(where, t.Name, depth + 1);
    }
    return std::nullopt;
}

// CLASS.&field, with the table of its constraint `({Set}{@component})`.
void Linker::BuildClassField(const Context& c, const Syntax::Type& s, int n) {
    // The node becomes an open type before anything is looked up, so the early returns below leave
    // it usable, with a warning where the class or field could not be read.
    N(n).Kind = TypeKind::OpenType;
    N(n).ClassField = s.Name + "." + s.Field;
    const std::optional<ClassInfo> cls = ResolveClass(c, s.Name);
    if (cls && Bound(c, s.Name)) N(n).ClassField = cls->Name + "." + s.Field; // by its class
    if (!cls) {
        Warn(c, s.At, "'" + s.Name + "' is not a class, '" + N(n).ClassField + "' is read as ANY");
        return;
    }
    const Syntax::ClassFieldDecl* field = nullptr;
    for (const Syntax::ClassFieldDecl& f : cls->Def->Fields)
        if (f.Name == s.Field) field = &f;
    if (!field) {
        Warn(c, s.At, "class '" + s.Name + "' has no field '" + s.Field + "', read as ANY");
        return;
    }
    if (!field->TypeField && !field->SetField && field->Type >= 0) {
        // A fixed-type value field: its type, read where the class was written.
        const int type = Build(cls->Where, field->Type);
        // The node stays where it was written: only what the type is comes from the class.
        TypeNode copy = N(type);
        copy.Module = N(n).Module;
        copy.File = N(n).File;
        copy.Line = N(n).Line;
        copy.Column = N(n).Column;
        // N is called afresh here because Build can add nodes to the vector and move it; no
        // reference to a node may be held across such a call.
        N(n) = std::move(copy);
        return;
    }
    if (!field->TypeField) {
        Warn(c, s.At, "'" + N(n).ClassField + "' is not evaluated, read as ANY");
        return;
    }
    // Without both the object set and the path to the identifier no row could be chosen, so the
    // node stays an open type with no table.
    if (s.TableSet.Empty() || s.AtPath.empty()) return;
    N(n).IdPath = ParsePath(s.AtPath);
    // The set's range includes its braces, and the last index is exclusive; one token is cut at
    // each end to get the text shown for the table.
    const std::string set = RangeText(FileOf(c), {s.TableSet.First + 1, s.TableSet.Last - 1});
    const int table = BuildTable(c, s.TableSet, *cls, s.Field, set);
    // Building the table can build the types of its objects and so move the node vector. The index
    // is kept in a local and the node looked up only afterwards.
    N(n).TableIndex = table;
}

// Turns an object set into rows of identifier text and type node for one field. The key holds the
// environment besides the token range, because the same tokens in two expansions of a
// parameterised type may name different objects.
int Linker::BuildTable(const Context& c, Syntax::Range set, const ClassInfo& cls,
                       const std::string& field, const std::string& display) {
    const std::string key = std::to_string(c.In.File) + ":" + std::to_string(c.Env) + ":" +
                            std::to_string(set.First) + ":" + std::to_string(set.Last) + ":" +
                            field;
    if (const auto it = tables_.find(key); it != tables_.end()) return it->second;
    const int index = int(out_.Tables.size());
    out_.Tables.push_back({display, {}});
    // The index is registered before the rows are read. Reading objects builds types, and one of
    // them may carry this same constraint; it then finds the index and returns instead of building
    // the table again without end.
    tables_.emplace(key, index);
    // The identifier: the first UNIQUE field, else the first field with a fixed type.
    std::string id;
    for (const Syntax::ClassFieldDecl& f : cls.Def->Fields)
        if (f.Unique && id.empty()) id = f.Name;
    for (const Syntax::ClassFieldDecl& f : cls.Def->Fields)
        if (!f.TypeField && !f.SetField && id.empty()) id = f.Name;
    std::vector<TableRow> rows;
    for (const Object& obj : ObjectsOf(c, set, cls)) {
        const auto idSetting = obj.find(id);
        if (idSetting == obj.end()) continue;
        // The value is read where the object was written, which may be another module than the one
        // holding the constraint.
        const std::optional<std::string> value =
            Evaluate(idSetting->second.Where, idSetting->second.Value);
        if (!value) continue;
        const auto type = obj.find(field);
        // An object that leaves the field out still gets a row, with type -1, so its identifier
        // stays known. One whose identifier is absent or cannot be evaluated gets no row.
        rows.push_back({*value, type == obj.end() ? -1 : type->second.Type});
    }
    // The table is reached by index again, since nested tables may have been added to out_.Tables
    // while the objects were read.
    out_.Tables[size_t(index)].Rows = std::move(rows);
    return index;
}

// The objects of an object set `{ a | b | OtherSet, ..., { inline object } }`, sets inside
// sets followed with an explicit stack.
std::vector<Object> Linker::ObjectsOf(const Context& c, Syntax::Range set, const ClassInfo& cls) {
    std::vector<Object> out;
    struct Item {
        Context Where;
        Syntax::Range Set;
    };
    // Nested sets wait on the stack until the current one is read through, so the result is not in
    // written order: { a | S | b } gives a, b and then the objects of S.
    std::vector<Item> stack{{c, set}};
    // Keyed by file, environment and first token, so a set that includes itself, or is reached by
    // two ways, is read once per environment.
    std::set<std::tuple<size_t, int, size_t>> seen;
    // The limit is tested between sets, not inside one, so a single long set can pass it.
    while (!stack.empty() && out.size() < 100000) {
        const Item item = stack.back();
        stack.pop_back();
        if (!seen.insert({item.Where.In.File, item.Where.Env, item.Set.First}).second) continue;
        const Syntax::File& f = files_[item.Where.In.File];
        if (item.Set.Last <= item.Set.First + 1 || f.TextOf(item.Set.First) != "{") continue;
        const size_t end = item.Set.Last - 1;
        for (size_t i = item.Set.First + 1; i < end;) {
            const std::string_view t = f.TextOf(i);
            if (t == "|" || t == "," || t == "..." || t == "UNION") {
                ++i;
                continue;
            }
            if (t == "EXCEPT" || t == "INTERSECTION" || t == "^" || t == "ALL") {
                std::string message = "'";
                message += t;
                message += "' in an object set is not evaluated";
                Warn(item.Where, f.PosOf(i), message);
                // The operand goes with its operator: { a EXCEPT b } warns and is read as { a }.
                i = SkipItem(f, i + 1, end);
                continue;
            }
            if (t == "{") {
                const size_t last = SkipItem(f, i, end);
                if (auto obj = ReadObject(item.Where, {i, last}, cls))
                    out.push_back(std::move(*obj));
                i = last;
                continue;
            }
            if (f.Tokens[i].Kind != TokenKind::Word) {
                // At least one token is consumed even if SkipItem does not move, or the loop would
                // not end.
                i = std::max(SkipItem(f, i, end), i + 1);
                continue;
            }
            std::string name(t), module;
            const Syntax::Pos at = f.PosOf(i);
            ++i;
            if (i + 1 < end && f.TextOf(i) == "." && f.Tokens[i + 1].Kind == TokenKind::Word) {
                module = name;
                name = f.TextOf(i + 1);
                i += 2;
            }
            // A name qualified by its module cannot be a parameter, so only plain names are tried
            // against the bindings.
            if (module.empty()) {
                if (const Binding* b = Bound(item.Where, name)) {
                    if (b->What == Binding::Kind::Tokens) stack.push_back({b->Where, b->Tokens});
                    continue;
                }
            }
            const std::optional<Symbol> sym = Lookup(item.Where.In, name, module);
            if (!sym) {
                WarnOnce(item.Where, at, name, "'" + name + "' is not defined");
                continue;
            }
            const Syntax::Assignment& a = AssignmentOf(*sym);
            const Context where{sym->In, 0};
            // A governed assignment is a set and is queued with its own module as context; a value
            // assignment is a single object and is read at once.
            if (a.What == Syntax::Assignment::Kind::Governed) {
                stack.push_back({where, a.Body});
            } else if (a.What == Syntax::Assignment::Kind::Value) {
                auto cached = objects_.find(*sym);
                // A failed read is stored as an empty object, so later uses neither repeat its
                // warnings nor build its types again. If reading the object has meanwhile stored
                // the same symbol, emplace keeps that entry and returns it.
                if (cached == objects_.end()) {
                    const auto obj = ReadObject(where, a.Body, cls);
                    cached = objects_.emplace(*sym, obj ? *obj : Object{}).first;
                }
                if (!cached->second.empty()) out.push_back(cached->second);
            } else {
                Warn(item.Where, at, "'" + name + "' is not an object or object set");
            }
        }
    }
    return out;
}

// An object `{ ... }` in its class's defined syntax (WITH SYNTAX), or in the default syntax
// `{ &id value, &Type T }`.
std::optional<Object> Linker::ReadObject(const Context& c, Syntax::Range body,
                                         const ClassInfo& cls) {
    const Syntax::File& f = FileOf(c);
    // The range must hold at least the two braces, which also makes the token at body.First + 1
    // valid below. Only this case gives no object; an error further in returns the settings read
    // up to it.
    if (body.Last < body.First + 2 || f.TextOf(body.First) != "{") return std::nullopt;
    Object obj;
    size_t pos = body.First + 1;
    const size_t end = body.Last - 1;
    // A class with its own syntax still accepts the default one: a first token such as &id decides
    // for it.
    const bool defaultSyntax = !cls.Def->HasSyntax || f.Tokens[pos].Kind == TokenKind::Field;
    if (defaultSyntax) {
        while (pos < end) {
            if (f.Tokens[pos].Kind != TokenKind::Field) {
                Warn(c, f.PosOf(pos),
                     "expected a field such as '&id' in the object, found " + FoundText(f, pos));
                return obj;
            }
            const std::string field(f.TextOf(pos++));
            if (!ReadSetting(c, cls, field, pos, end, obj)) return obj;
            if (pos < end && f.TextOf(pos) == ",") ++pos;
        }
        return obj;
    }
    if (!MatchSyntax(c, cls, 0, cls.Def->Syntax.size(), pos, end, obj)) return obj;
    if (pos < end)
        Warn(c, f.PosOf(pos),
             "expected '}' after the object in the syntax of class '" + cls.Name + "', found " +
                 FoundText(f, pos));
    return obj;
}

// Matches the syntax items from first up to last against the tokens from pos up to end. Groups lie
// flat in the list, a group item being followed by its content up to GroupEnd, and pos is shared
// with the recursive call, so matching goes on where the group stopped. On false a warning or
// parse problem has normally been recorded, and the settings made so far stay in obj.
bool Linker::MatchSyntax(const Context& c, const ClassInfo& cls, size_t first, size_t last,
                         size_t& pos, size_t end, Object& obj) {
    const Syntax::File& f = FileOf(c);
    const auto& items = cls.Def->Syntax;
    for (size_t i = first; i < last; ++i) {
        const Syntax::SyntaxItem& item = items[i];
        switch (item.What) {
        case Syntax::SyntaxItem::Kind::Literal:
            if (pos >= end || f.TextOf(pos) != item.Text) {
                // When the tokens have run out, end is the index of the closing brace, so the
                // warning still has a token to point at.
                Warn(c, f.PosOf(std::min(pos, end)),
                     "expected '" + item.Text + "' in the syntax of class '" + cls.Name +
                         "', found " + FoundText(f, pos < end ? pos : end));
                return false;
            }
            ++pos;
            break;
        case Syntax::SyntaxItem::Kind::Field:
            if (!ReadSetting(c, cls, item.Text, pos, end, obj)) return false;
            break;
        case Syntax::SyntaxItem::Kind::Group: {
            // An optional group is there when its first literal is.
            const size_t groupEnd = std::max(item.GroupEnd, i + 1);
            const bool opensWithLiteral =
                i + 1 < groupEnd && items[i + 1].What == Syntax::SyntaxItem::Kind::Literal;
            // With the syntax [ARGUMENT &T] CODE &id and the tokens CODE 5, the next token is not
            // ARGUMENT, so the group is passed over. A group that opens with a field or another
            // group has no literal to compare and counts as present while tokens remain.
            const bool present = pos < end && (opensWithLiteral ? f.TextOf(pos) == items[i + 1].Text
                                                                : f.TextOf(pos) != "}");
            if (present && !MatchSyntax(c, cls, i + 1, groupEnd, pos, end, obj)) return false;
            // The loop's own increment then lands on the first item after the group.
            i = groupEnd - 1;
            break;
        }
        }
    }
    return true;
}

// Reads one setting at pos and moves pos past it. A type field is parsed and built at once;
// everything else, a field the class does not declare included, is kept as a token range with its
// context, for Evaluate to read later if it is the identifier.
bool Linker::ReadSetting(const Context& c, const ClassInfo& cls, const std::string& field,
                         size_t& pos, size_t end, Object& obj) {
    Syntax::File& f = FileOf(c);
    const Syntax::ClassFieldDecl* decl = nullptr;
    for (const Syntax::ClassFieldDecl& s : cls.Def->Fields)
        if (s.Name == field) decl = &s;
    Setting setting;
    setting.Where = c;
    if (decl && decl->TypeField) {
        std::vector<Diagnostic> problems;
        const int syntax = ParseTypeAt(f, pos, end, problems);
        for (Diagnostic& d : problems)
            if (out_.Diagnostics.size() < 1000) out_.Diagnostics.push_back(std::move(d));
        if (syntax < 0) return false;
        setting.Type = Build(c, syntax);
    } else {
        const size_t last = SkipItem(f, pos, end);
        if (last == pos) {
            Warn(c, f.PosOf(std::min(pos, end)),
                 "expected a value for '" + field + "', found " + FoundText(f, pos));
            return false;
        }
        setting.Value = {pos, last};
        pos = last;
    }
    // A field set twice keeps the later setting.
    obj[field] = setting;
    return true;
}

// ---- Values ----

// An identifier value as text: an object identifier as dotted numbers, an integer in decimal.
std::optional<std::string> Linker::Evaluate(const Context& c, Syntax::Range value, int depth) {
    // The depth grows with each name or nested value followed, so values defined through each
    // other end without a result.
    if (depth > MaxInstanceDepth || value.Empty()) return std::nullopt;
    const Syntax::File& f = FileOf(c);
    const Token& t = f.Tokens[value.First];
    const std::string_view text = f.TextOf(value.First);
    if (t.Kind == TokenKind::Number && value.Last == value.First + 1) return std::string(text);
    // The sign is a token of its own, so -5 arrives as two tokens and is joined here.
    if (text == "-" && value.Last == value.First + 2 &&
        f.Tokens[value.First + 1].Kind == TokenKind::Number)
        return "-" + std::string(f.TextOf(value.First + 1));
    if (t.Kind == TokenKind::Word && value.Last == value.First + 1)
        return EvaluateName(c, std::string(text), depth);
    if (text == "{") return EvaluateOid(c, value, depth);
    return std::nullopt;
}

std::optional<std::string> Linker::EvaluateName(const Context& c, const std::string& name,
                                                int depth) {
    // A parameter hides an assignment of the same name. What it stands for is read where the
    // actual was written, and a parameter that is a type has no value.
    if (const Binding* b = Bound(c, name)) {
        if (b->What == Binding::Kind::Tokens) return Evaluate(b->Where, b->Tokens, depth + 1);
        if (b->What == Binding::Kind::Name) return EvaluateName(b->Where, b->Name, depth + 1);
        return std::nullopt;
    }
    const std::optional<Symbol> sym = Lookup(c.In, name);
    if (!sym || AssignmentOf(*sym).What != Syntax::Assignment::Kind::Value) return std::nullopt;
    return Evaluate(Context{sym->In, 0}, AssignmentOf(*sym).Body, depth + 1);
}

// `{ id-pkix 48 1 }`, `{ iso(1) member-body(2) us(840) }`, `{ joint-iso-itu-t ds(5) 4 }`.
std::optional<std::string> Linker::EvaluateOid(const Context& c, Syntax::Range value, int depth) {
    const Syntax::File& f = FileOf(c);
    std::vector<std::string> arcs;
    // Splits a dotted value into single arcs: "1.3.6" adds 1, 3 and 6. WellKnownArc counts the
    // arcs before a name, so a whole prefix kept as one entry would mislead it.
    auto append = [&](const std::string& dotted) {
        size_t start = 0;
        while (start <= dotted.size()) {
            const size_t dot = std::min(dotted.find('.', start), dotted.size());
            arcs.push_back(dotted.substr(start, dot - start));
            start = dot + 1;
        }
    };
    // Starts after the opening brace and stops before the closing one. For { joint-iso-itu-t ds(5)
    // 4 } the arcs become 2, then 5, then 4, and the result is "2.5.4".
    for (size_t i = value.First + 1; i + 1 < value.Last; ++i) {
        const Token& t = f.Tokens[i];
        const std::string text(f.TextOf(i));
        if (t.Kind == TokenKind::Number) {
            arcs.push_back(text);
            continue;
        }
        if (t.Kind != TokenKind::Word) return std::nullopt;
        // In the form name(number) the name is ignored and only the part in parentheses counts,
        // which may itself be the name of a value. The step of 3 and the loop's increment pass all
        // four tokens.
        if (i + 3 < value.Last && f.TextOf(i + 1) == "(" && f.TextOf(i + 3) == ")") {
            const std::optional<std::string> n = Evaluate(c, {i + 2, i + 3}, depth + 1);
            if (!n) return std::nullopt;
            arcs.push_back(*n);
            i += 3;
            continue;
        }
        // The standard names are tried before the module's values, so a leading iso is 1 even
        // where a value of that name exists.
        if (const auto known = WellKnownArc(arcs, text)) {
            arcs.push_back(std::to_string(*known));
            continue;
        }
        // Any other name must be a value. If base is 1.3.6, { base 48 1 } gives "1.3.6.48.1"; one
        // name without a value makes the whole identifier fail rather than come out shortened.
        const std::optional<std::string> v = EvaluateName(c, text, depth + 1);
        if (!v) return std::nullopt;
        append(*v);
    }
    if (arcs.empty()) return std::nullopt;
    std::string out = arcs[0];
    for (size_t i = 1; i < arcs.size(); ++i)
        out += "." + arcs[i];
    return out;
}

} // namespace Asn1Schema::Link
