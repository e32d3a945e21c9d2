#include "SchemaTypes.h"

#include <algorithm>
#include <unordered_set>

namespace Asn1Schema {

std::string Diagnostic::ToString() const {
    return File + ":" + std::to_string(Line) + ":" + std::to_string(Column) + ": " +
           (Level == Severity::Warning ? "warning: " : "") + Message;
}

int Schema::Find(std::string_view name) const {
    std::string_view module;
    if (const size_t dot = name.find('.'); dot != std::string_view::npos) {
        module = name.substr(0, dot);
        name = name.substr(dot + 1);
    }
    for (const Entry& e : TopLevel)
        if (e.Name == name && (module.empty() || e.Module == module)) return e.Type;
    return -1;
}

int Schema::Resolve(int type) const {
    // A cycle of references is at most as long as the vector.
    for (size_t steps = 0; type >= 0 && steps <= Types.size(); ++steps) {
        const TypeNode& n = Types[size_t(type)];
        if (n.Kind != TypeKind::Reference || n.Target < 0) return type;
        type = n.Target;
    }
    return type;
}

OuterTags Schema::OuterTagsOf(int type) const {
    OuterTags out;
    std::vector<int> stack{type};
    // Costs what the CHOICEs it passes hold, not the size of the whole set.
    std::unordered_set<int> seen;
    auto add = [&](Tag t) {
        if (std::find(out.Tags.begin(), out.Tags.end(), t) == out.Tags.end()) out.Tags.push_back(t);
    };
    while (!stack.empty()) {
        const int t = Resolve(stack.back());
        stack.pop_back();
        if (t < 0 || !seen.insert(t).second) continue;
        const TypeNode& n = Types[size_t(t)];
        switch (n.Kind) {
        case TypeKind::Universal:
        case TypeKind::Tagged:
            add(n.TypeTag);
            break;
        case TypeKind::Sequence:
        case TypeKind::SequenceOf:
            add({TagClass::Universal, 16});
            break;
        case TypeKind::Set:
        case TypeKind::SetOf:
            add({TagClass::Universal, 17});
            break;
        case TypeKind::Choice:
            // Reversed so that the alternatives come out in the order written.
            for (auto c = n.Components.rbegin(); c != n.Components.rend(); ++c)
                stack.push_back(c->Type);
            break;
        case TypeKind::Reference:
        case TypeKind::Any:
        case TypeKind::OpenType:
        case TypeKind::Undefined:
            out.Any = true;
            break;
        }
    }
    return out;
}

// A reference counts when it is written inside another top-level type (or an expansion of a
// parameterised type): a type that refers only to itself is still a candidate.
std::vector<int> Schema::Unreferenced() const {
    std::vector<int> owner(Types.size(), -1);
    std::vector<int> stack;
    for (const Entry& e : TopLevel) {
        stack.push_back(e.Type);
        while (!stack.empty()) {
            const int t = stack.back();
            stack.pop_back();
            if (t < 0 || owner[size_t(t)] >= 0) continue;
            owner[size_t(t)] = e.Type;
            const TypeNode& n = Types[size_t(t)];
            if (n.Kind != TypeKind::Reference && n.Target >= 0) stack.push_back(n.Target);
            for (const Component& c : n.Components)
                stack.push_back(c.Type);
        }
    }
    std::vector<bool> used(Types.size(), false);
    for (size_t i = 0; i < Types.size(); ++i) {
        const TypeNode& n = Types[i];
        if (n.Kind == TypeKind::Reference && n.Target >= 0 && owner[i] != n.Target)
            used[size_t(n.Target)] = true;
    }
    std::vector<int> out;
    for (const Entry& e : TopLevel)
        if (!used[size_t(e.Type)]) out.push_back(e.Type);
    return out;
}

bool Schema::HasErrors() const {
    return std::any_of(Diagnostics.begin(), Diagnostics.end(),
                       [](const Diagnostic& d) { return d.Level == Severity::Error; });
}

} // namespace Asn1Schema
