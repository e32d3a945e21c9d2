// The passes that need every type built: selection types, COMPONENTS OF, automatic tags and
// whether each tag is implicit.
#include "Linker.h"

#include <cstdint>

namespace Asn1Schema::Link {

void Linker::ResolveSelections() {
    for (const Selection& s : selections_) {
        const int choice = out_.Resolve(s.Choice);
        int alternative = -1;
        if (N(choice).Kind == TypeKind::Choice)
            for (const Component& c : N(choice).Components)
                if (c.Name == s.Alternative) alternative = c.Type;
        if (alternative < 0) {
            Warn(s.Where, s.At, "'" + s.Alternative + " <' selects no alternative of a CHOICE");
            alternative = Undefined(s.Where, s.Alternative + " <", s.At, false);
        }
        N(s.Node).Target = alternative;
        N(s.Node).Name = s.Alternative;
    }
}

// Replaces each `COMPONENTS OF T` by the root components of T, inner ones first (an explicit
// stack, so a long chain of inclusions costs no call stack); a cycle of inclusions stops
// where it closes. A chain of inclusions copies quadratically many components, so the copies
// are capped at MaxIncluded for the whole set.
void Linker::ExpandComponentsOf() {
    std::map<int, size_t> byNode;
    for (size_t i = 0; i < structures_.size(); ++i)
        byNode[structures_[i].Node] = i;
    std::vector<int> state(structures_.size(), 0); // 0 to do, 1 waiting for inner ones, 2 done
    auto included = [&](size_t s, size_t p) {
        return out_.Resolve(N(structures_[s].Node).Components[p].Type);
    };
    for (size_t root = 0; root < structures_.size(); ++root) {
        if (structures_[root].ComponentsOf.empty() || state[root] != 0) continue;
        std::vector<size_t> stack{root};
        while (!stack.empty()) {
            const size_t s = stack.back();
            if (state[s] == 0) {
                state[s] = 1;
                for (size_t p : structures_[s].ComponentsOf) {
                    const auto it = byNode.find(included(s, p));
                    if (it != byNode.end() && state[it->second] == 0) stack.push_back(it->second);
                }
                continue;
            }
            stack.pop_back();
            if (state[s] == 2) continue;
            state[s] = 2;
            const int node = structures_[s].Node;
            const std::vector<Component> old = N(node).Components;
            std::vector<Component> expanded;
            std::vector<bool> place(old.size(), false);
            for (size_t p : structures_[s].ComponentsOf)
                place[p] = true;
            for (size_t i = 0; i < old.size(); ++i) {
                if (!place[i]) {
                    expanded.push_back(old[i]);
                    continue;
                }
                const int target = included(s, i);
                const TypeKind want =
                    N(node).Kind == TypeKind::Set ? TypeKind::Set : TypeKind::Sequence;
                if (N(target).Kind != want) {
                    out_.Diagnostics.push_back({Severity::Warning, N(node).File, N(node).Line,
                                                N(node).Column,
                                                "COMPONENTS OF '" + N(target).Name + "' needs a " +
                                                    (want == TypeKind::Set ? "SET" : "SEQUENCE") +
                                                    " type, it is left out"});
                    continue;
                }
                for (Component c : N(target).Components) {
                    if (c.Extension) continue;
                    if (included_ > MaxIncluded) break;
                    if (included_ == MaxIncluded) {
                        out_.Diagnostics.push_back(
                            {Severity::Warning, N(node).File, N(node).Line, N(node).Column,
                             "COMPONENTS OF brings in more than " + std::to_string(MaxIncluded) +
                                 " components, the rest is left out"});
                        ++included_; // said once
                        break;
                    }
                    ++included_;
                    c.Extension = old[i].Extension;
                    expanded.push_back(std::move(c));
                }
            }
            N(node).Components = std::move(expanded);
            structures_[s].ComponentsOf.clear();
        }
    }
}

// AUTOMATIC TAGS: each component of a list none of whose written components is tagged gets
// a context tag, root components first (0, 1, ...), then the extension additions, so that
// adding an extension never renumbers a root component.
void Linker::AutomaticTags() {
    for (const Structure& s : structures_) {
        if (!s.Automatic) continue;
        uint32_t number = 0;
        for (bool extensions : {false, true}) {
            for (size_t i = 0; i < N(s.Node).Components.size(); ++i) {
                if (N(s.Node).Components[i].Extension != extensions) continue;
                TypeNode tag;
                tag.Kind = TypeKind::Tagged;
                tag.Module = N(s.Node).Module;
                tag.File = N(s.Node).File;
                tag.Line = N(s.Node).Line;
                tag.Column = N(s.Node).Column;
                tag.TypeTag = {TagClass::Context, number++};
                tag.Target = N(s.Node).Components[i].Type;
                out_.Types.push_back(std::move(tag));
                const int n = int(out_.Types.size() - 1);
                N(s.Node).Components[i].Type = n;
                tagged_.push_back({n, Syntax::TagMode::Default, Syntax::Module::Tagging::Automatic,
                                   dummyRefs_.count(N(n).Target) > 0});
            }
        }
    }
}

// A tag is explicit when written so or under EXPLICIT TAGS; otherwise implicit, except on a
// CHOICE, an open type (ANY included) and a parameter of a parameterised type, whose own tags
// must stay on the wire.
void Linker::TagModes() {
    for (const TagInfo& t : tagged_) {
        const TypeKind inner = N(out_.Resolve(N(t.Node).Target)).Kind;
        const bool keepsItsTag = inner == TypeKind::Choice || inner == TypeKind::OpenType ||
                                 inner == TypeKind::Any || t.Dummy;
        switch (t.Mode) {
        case Syntax::TagMode::Explicit:
            N(t.Node).Implicit = false;
            break;
        case Syntax::TagMode::Implicit:
            N(t.Node).Implicit = !keepsItsTag;
            if (keepsItsTag)
                out_.Diagnostics.push_back(
                    {Severity::Warning, N(t.Node).File, N(t.Node).Line, N(t.Node).Column,
                     "IMPLICIT on a CHOICE, an open type or a parameter is read as EXPLICIT"});
            break;
        case Syntax::TagMode::Default:
            N(t.Node).Implicit = t.Default != Syntax::Module::Tagging::Explicit && !keepsItsTag;
            break;
        }
    }
}

void Linker::ListTopLevel() {
    std::map<std::string, std::vector<std::string>> names;
    for (const Schema::Entry& e : out_.TopLevel)
        names[e.Module].push_back(e.Name);
    for (size_t f = 0; f + 1 < files_.size(); ++f) {
        for (size_t m = 0; m < files_[f].Modules.size(); ++m) {
            const Syntax::Module& mod = files_[f].Modules[m];
            const auto used = modules_.find(mod.Name);
            if (mod.Name.empty() || used == modules_.end() || used->second != ModuleRef{f, m})
                continue;
            out_.Modules.push_back({mod.Name, files_[f].Name, std::move(names[mod.Name])});
        }
    }
}

} // namespace Asn1Schema::Link
