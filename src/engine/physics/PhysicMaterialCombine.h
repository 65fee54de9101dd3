#pragma once

namespace engine {

// How the values of two touching materials become the contact's value. When the two materials
// ask for different modes, the later one in this list wins: Maximum > Multiply > Minimum > Average.
enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

}  // namespace engine
