#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// The unqualified class name of a type ("Referee" for bocce::Referee), for log texts.
std::string DemangledTypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
  return DemangledTypeName(typeid(T));
}

}  // namespace engine
