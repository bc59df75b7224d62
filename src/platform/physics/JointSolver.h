#pragma once
#include <vector>

namespace engine {

class BulletScene;
class CharacterJoint;
class PhysicsWorld;
class Rigidbody;

// Internal to the physics world: its CharacterJoints and their Bullet constraints. A constraint is
// made at the first step that finds both bodies in the world, and made again when either body is
// rebuilt; a joint either of whose bodies sleeps leaves the solver until both are awake.
class JointSolver {
public:
    JointSolver(PhysicsWorld& owner, BulletScene& bt);
    // Joints may outlive the world: they forget it and keep their settings.
    ~JointSolver();
    JointSolver(const JointSolver&) = delete;
    JointSolver& operator=(const JointSolver&) = delete;

    void Reconcile(CharacterJoint& j);
    // For changes asked for while the world steps.
    void Defer(CharacterJoint& j) { _pending.push_back(&j); }
    // Reconciles what was deferred; false when nothing was.
    bool FlushPending();
    // From a destructor: nothing that reads Transforms.
    void Forget(CharacterJoint& j);

    void Prepare(float dt);
    // Grows with every Prepare, which stamps each kinematic body a working joint ties to a
    // simulated one with it.
    unsigned pass() const { return _pass; }
    void CollectBroken();
    void DropJointsOf(const Rigidbody& b);
    void UpdateSleep();

private:
    void Drop(CharacterJoint& j);
    void Break(CharacterJoint& j);
    void Build(CharacterJoint& j, Rigidbody& self, Rigidbody* other);
    // Brings the awake list up to date after joints fell asleep, woke, came or went.
    void RefreshAwake();

    PhysicsWorld& _owner;
    BulletScene& _bt;
    std::vector<CharacterJoint*> _joints;
    std::vector<CharacterJoint*> _awakeJoints;  // the step walks only these
    bool _awakeStale = false;
    unsigned _pass = 0;
    std::vector<CharacterJoint*> _pending;
};

}  // namespace engine
