// Controller_CustomerLocation: a pick-up point. A customer boards when the
// taxi stands still inside the point's trigger; the point then lights the
// customer's drop point and switches itself off.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace taxi {

class Controller_PickDrop;

class Controller_CustomerLocation : public Component {
public:
    int id = 0;          ///< set with the scene; the class and drop point follow from it
    bool isNew = false;  ///< the customer still waits
    ObjectRef arrowRed;  ///< the child "arrow_red", found before the first frame

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;
    void onTriggerStay(Collider& other) override;

private:
    Ref<Controller_PickDrop> pickDrop_;
};

}  // namespace taxi
