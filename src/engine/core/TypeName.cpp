/*
 * Demangles a type's name and cuts its leading qualifiers; when demangling fails, the raw name
 * goes through the same cut.
 */
#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string DemangledTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = (status == 0 && demangled) ? std::string(demangled.get()) : std::string(type.name());
  // Drop template arguments' qualification only at the top level: "bocce::Referee" -> "Referee".
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i + 1 < name.size(); ++i) {
    if (name[i] == '<')
      ++depth;
    if (name[i] == '>')
      --depth;
    // a::Box<b::Item> gives Box<b::Item>: the inner :: sits at depth 1 and does not move the
    // start.
    if (depth == 0 && name[i] == ':' && name[i + 1] == ':')
      start = i + 2;
  }
  return name.substr(start);
}

}  // namespace engine
