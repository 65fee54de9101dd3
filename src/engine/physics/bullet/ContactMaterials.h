#pragma once

class btDispatcher;

namespace engine {

// Internal: how contact points get their restitution and friction from the two colliders'
// materials, by the combine modes (Bullet would multiply them).
//
// Bullet's process-wide contact-added callback sets them on every point Bullet adds or refreshes
// during collision detection. That is not enough for friction: a point that persists in a
// manifold keeps the values it was made with, so a box that started sliding would keep the static
// friction of its first points. RefreshContactMaterials, run just before the solver, sets every
// point again from the current velocities.
//
// Both act on collision objects flagged CF_CUSTOM_MATERIAL_CALLBACK whose user pointer is a
// PhysicsBody; every world of ours shares the callback.
void InstallContactMaterials();
void RefreshContactMaterials(btDispatcher& dispatcher);

}  // namespace engine
