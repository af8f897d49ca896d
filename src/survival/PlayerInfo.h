#pragma once
// The four vital numbers every living thing shows: the player and each creature. Health changes
// go through PlayerInfoExtensions, which keeps the "not yet set" (0) and "dead" (-99999)
// encodings of currentBlood consistent.

class PlayerInfo {
public:
    virtual ~PlayerInfo() = default;

    virtual int blood() const = 0;    // maximum health
    virtual int attack() const = 0;   // base attack
    virtual int defense() const = 0;  // subtracted once from every hit
    virtual int currentBlood() const = 0;
    virtual void setCurrentBlood(int value) = 0;

    // Runs after every damage or healing outside creative mode, whatever its outcome. Creatures
    // flee and flash here; the player has nothing to add.
    virtual void OnDamaged(bool /*angry*/) {}
};
