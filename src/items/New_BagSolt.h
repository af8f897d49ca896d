#pragma once
// One slot of the play-screen quick bar, of its copy in the bag panel, or of the bag. A tap on
// a quick-bar slot puts its item in hand; a double tap (or double click) uses or equips it. In
// the bag panel a first tap chooses an entry and a tap on another slot swaps or moves it.
#include <memory>

#include "engine/core/Component.h"
#include "engine/ui/EventInterfaces.h"
#include "items/BagItem.h"

class New_BagSolt : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    engine::Ref<engine::GameObject> buttons;
    engine::Ref<engine::GameObject> adBtn;
    std::shared_ptr<BagItem> theItem;
    bool isQuickBar = false;
    bool isBagQuickBar = false;
    bool beSelect = false;
    bool isClock = false;
    float doubleClickInterval = 0.3f;
    float lastClickTime = 0;

    void OnPointerClick(const engine::ui::PointerEventData& eventData) override;
    void OnClick() { SelectItem(); }
    void SelectItem();
    void SelectQuickBarItem();
    void UseItem();
    void DropItem();
    void PutItem();
    void ShowInfor();
    void HideChoicItem();
    void Ad_GetNewGrid();

    // The position of this slot's object among its siblings: the index of its entry.
    int Index() const;

private:
    engine::Transform* SlotObject() const;
    std::vector<std::shared_ptr<BagItem>>& MyList() const;
};
