#pragma once

#include <memory>

namespace engine {

// Shared between an object and every Ref to it; cleared when the object is destroyed, so that
// Refs read as null while the memory itself is released later at a safe point of the frame.
struct LifeToken {
  bool alive = true;
};

// Base of scene objects and components: anything a Ref can point at.
class Object {
 public:
  Object() : life_(std::make_shared<LifeToken>()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { life_->alive = false; }

  bool IsAlive() const { return life_->alive; }
  const std::shared_ptr<LifeToken>& Life() const { return life_; }

 protected:
  void MarkDead() { life_->alive = false; }

 private:
  std::shared_ptr<LifeToken> life_;
};

}  // namespace engine
