#pragma once
// Enumerations that content writes by name ("loop", "greater") rather than by number, so a designer
// reading a file sees what a value means and a typo is a load error that lists the accepted names.
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/object/FieldTraits.h"

namespace truck {

template <class E>
void ReadNamedEnum(E& out, const Json& j, LoadContext& ctx,
                   std::initializer_list<std::pair<const char*, E>> names) {
  std::string accepted;
  for (const auto& [name, value] : names) {
    if (j.is_string() && j.get<std::string>() == name) {
      out = value;
      return;
    }
    accepted += accepted.empty() ? std::string("'") + name + "'" : std::string(", '") + name + "'";
  }
  ctx.Error("expected one of " + accepted + ", got " +
            (j.is_string() ? "'" + j.get<std::string>() + "'" : JsonTypeName(j)));
}

}  // namespace truck
