#include "platform/physics/TriggerTracker.h"

#include <algorithm>
#include <exception>
#include <string>
#include <typeinfo>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BodySync.h"
#include "platform/physics/BulletScene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

using bt::BodyOfObject;
using bt::ColliderOfObject;

namespace {
// Records whether any contact of a pair is touching or deeper. Bullet's pair algorithms may also
// report near misses within their margins; those do not count.
class TouchResult final : public btManifoldResult {
public:
    TouchResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
        : btManifoldResult(a, b) {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        if (depth <= 0) touching = true;
    }
    bool touching = false;
};
}  // namespace

TriggerTracker::TriggerTracker(BulletScene& bt) : _bt(bt) {}

// Only what moves with a body can start or end a pair, so only that looks around: a trigger on a
// body for anything it touches, a body's parts and the solids riding on bodies for the static
// triggers they touch. Static triggers, however many a level has, are only ever found.
void TriggerTracker::FindPairs(const BodySync& bodies) {
    _nextOverlaps.clear();
    for (Collider* t : bodies.awakeTriggers()) {
        if (!t->_body || !t->_object || !t->IsAlive() || !t->_body->_detectCollisions) continue;
        btCollisionObject* self = t->_object.get();
        _bt.Gather(*self->getCollisionShape(), self->getWorldTransform(), _candidates);
        for (const btCollisionObject* o : _candidates) {
            if (o == self) continue;
            if (Collider* c = ColliderOfObject(o)) {
                if (PairAllowed(*t, *c) &&
                    Touching(*self, *o->getCollisionShape(), *o, o->getWorldTransform()))
                    AddPair(*t, *c);
                continue;
            }
            const Rigidbody* b = BodyOfObject(o);
            if (!b || b == t->_body || !b->_detectCollisions || b->_members.empty()) continue;
            // A body's parts one by one: it names the part, and Bullet's compound test would allocate.
            for (int i = 0; i < b->_compound->getNumChildShapes(); ++i) {
                const btCollisionShape& part = *b->_compound->getChildShape(i);
                auto* c = static_cast<Collider*>(part.getUserPointer());
                if (c && PairAllowed(*t, *c) &&
                    Touching(*self, part, *o, o->getWorldTransform() * b->_compound->getChildTransform(i)))
                    AddPair(*t, *c);
            }
        }
    }
    for (Rigidbody* b : bodies.awakeBodies()) {
        if (!b->_inWorld || !b->_detectCollisions || b->_members.empty()) continue;
        const btRigidBody& rb = *b->_rb;
        _bt.Gather(*rb.getCollisionShape(), rb.getWorldTransform(), _candidates);
        for (const btCollisionObject* o : _candidates) {
            Collider* t = StaticTriggerOf(o);
            if (!t) continue;
            for (int i = 0; i < b->_compound->getNumChildShapes(); ++i) {
                const btCollisionShape& part = *b->_compound->getChildShape(i);
                auto* c = static_cast<Collider*>(part.getUserPointer());
                if (c && PairAllowed(*t, *c) &&
                    Touching(*o, part, rb, rb.getWorldTransform() * b->_compound->getChildTransform(i)))
                    AddPair(*t, *c);
            }
        }
    }
    for (Collider* s : bodies.awakeSolids()) {
        if (!s->_body || !s->_object || !s->IsAlive() || !s->_body->_detectCollisions) continue;
        const btCollisionObject& self = *s->_object;
        _bt.Gather(*self.getCollisionShape(), self.getWorldTransform(), _candidates);
        for (const btCollisionObject* o : _candidates)
            if (Collider* t = StaticTriggerOf(o);
                t && PairAllowed(*t, *s) &&
                Touching(*o, *self.getCollisionShape(), self, self.getWorldTransform()))
                AddPair(*t, *s);
    }
    // What sleeps keeps its pairs as they were: it neither entered nor left anything.
    for (const TriggerPair& p : _overlaps) {
        const Collider* a = p.a.get();
        const Collider* b = p.b.get();
        if (a && b && a->_registered && b->_registered && (Dozing(*a) || Dozing(*b)))
            _nextOverlaps.push_back(p);
    }
    std::sort(_nextOverlaps.begin(), _nextOverlaps.end(), [](const TriggerPair& x, const TriggerPair& y) {
        return x.first != y.first ? x.first < y.first : x.second < y.second;
    });
    // Two triggers on bodies that overlap find each other twice.
    _nextOverlaps.erase(std::unique(_nextOverlaps.begin(), _nextOverlaps.end(),
                                    [](const TriggerPair& x, const TriggerPair& y) {
                                        return x.first == y.first && x.second == y.second;
                                    }),
                        _nextOverlaps.end());
}

bool TriggerTracker::PairAllowed(const Collider& a, const Collider& b) {
    if (&a == &b || !b.IsAlive()) return false;
    const Rigidbody* ba = a._body;
    const Rigidbody* bb = b._body;
    if (!ba && !bb) return false;  // two static colliders never report each other
    if (ba && ba == bb) return false;
    return (!ba || ba->_detectCollisions) && (!bb || bb->_detectCollisions);
}

bool TriggerTracker::Dozing(const Collider& c) { return c._body && c._body->_asleep; }

Collider* TriggerTracker::StaticTriggerOf(const btCollisionObject* o) {
    Collider* c = ColliderOfObject(o);
    return c && c->_isTrigger && !c->_body && c->IsAlive() ? c : nullptr;
}

bool TriggerTracker::Touching(const btCollisionObject& trigger, const btCollisionShape& shape,
                              const btCollisionObject& owner, const btTransform& pose) {
    const btCollisionObjectWrapper a(nullptr, trigger.getCollisionShape(), &trigger,
                                     trigger.getWorldTransform(), -1, -1);
    const btCollisionObjectWrapper b(nullptr, &shape, &owner, pose, -1, -1);
    btCollisionAlgorithm* algorithm =
        _bt.dispatcher.findAlgorithm(&a, &b, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    if (!algorithm) return false;
    TouchResult result(&a, &b);
    algorithm->processCollision(&a, &b, _bt.world.getDispatchInfo(), &result);
    algorithm->~btCollisionAlgorithm();
    _bt.dispatcher.freeCollisionAlgorithm(algorithm);
    return result.touching;
}

void TriggerTracker::AddPair(Collider& a, Collider& b) {
    const bool aFirst = a.GetInstanceID() < b.GetInstanceID();
    Collider& lo = aFirst ? a : b;
    Collider& hi = aFirst ? b : a;
    _nextOverlaps.push_back(
        TriggerPair{lo.GetInstanceID(), hi.GetInstanceID(), Ref<Collider>(lo), Ref<Collider>(hi)});
}

void TriggerTracker::DispatchEvents() {
    auto before = [](const TriggerPair& x, const TriggerPair& y) {
        return x.first != y.first ? x.first < y.first : x.second < y.second;
    };
    _events.clear();
    // Exits first, so that leaving one zone and entering the next read in that order.
    for (std::size_t i = 0, k = 0; i < _overlaps.size();) {
        if (k < _nextOverlaps.size() && before(_nextOverlaps[k], _overlaps[i])) {
            ++k;
        } else if (k < _nextOverlaps.size() && !before(_overlaps[i], _nextOverlaps[k])) {
            ++i;
            ++k;
        } else {
            // A destroyed side ends the pair silently; a disabled one is told.
            if (_overlaps[i].a && _overlaps[i].b)
                _events.push_back(TriggerEvent{_overlaps[i].a, _overlaps[i].b, false});
            ++i;
        }
    }
    for (std::size_t i = 0, k = 0; k < _nextOverlaps.size();) {
        if (i < _overlaps.size() && before(_overlaps[i], _nextOverlaps[k])) {
            ++i;
        } else if (i < _overlaps.size() && !before(_nextOverlaps[k], _overlaps[i])) {
            ++i;
            ++k;
        } else {
            _events.push_back(TriggerEvent{_nextOverlaps[k].a, _nextOverlaps[k].b, true});
            ++k;
        }
    }
    _overlaps.swap(_nextOverlaps);
    _nextOverlaps.clear();
    for (const TriggerEvent& e : _events) {
        if (Collider* a = e.a.get(); a && e.b) Dispatch(*a, *e.b, e.enter);
        if (Collider* b = e.b.get(); b && e.a) Dispatch(*b, *e.a, e.enter);
    }
    _events.clear();
}

// Tells every enabled component of `self`'s object, and of its body's object, about `other`.
// Handlers may destroy or disable anything, so the list is made first and each call re-checked.
void TriggerTracker::Dispatch(Collider& self, Collider& other, bool enter) {
    _recipients.clear();
    auto gather = [this](const GameObject& go) {
        for (const auto& c : go.components())
            if (c->IsAlive()) _recipients.emplace_back(c.get());
    };
    gather(self.gameObject());
    if (self._body && &self._body->gameObject() != &self.gameObject()) gather(self._body->gameObject());
    const Ref<Collider> otherRef(other);
    std::vector<Ref<Component>> recipients;
    recipients.swap(_recipients);
    for (const Ref<Component>& r : recipients) {
        Component* c = r.get();
        Collider* o = otherRef.get();
        if (!o) break;
        if (!c || !c->isActiveAndEnabled()) continue;
        const char* hook = enter ? "OnTriggerEnter" : "OnTriggerExit";
        try {
            if (enter) {
                c->OnTriggerEnter(*o);
            } else {
                c->OnTriggerExit(*o);
            }
        } catch (const std::exception& e) {
            Log::Error(std::string(hook) + " of " + typeid(*c).name() + " on '" + c->gameObject().name() +
                       "' failed: " + e.what());
        } catch (...) {
            Log::Error(std::string(hook) + " of " + typeid(*c).name() + " on '" + c->gameObject().name() +
                       "' failed");
        }
    }
    recipients.clear();
    _recipients.swap(recipients);
}

}  // namespace engine
