#pragma once
// Where an armour piece is worn.

enum class ArmorType { Head = 0, Body = 1 };
