#pragma once
#include <memory>
#include <utility>

#include "common/SceneSingleton.h"
#include "economy/AddElementsManagerSetup.h"

// Won levels fill the bar of the next element: each win (or the advert boost) adds pieces to the
// stored counter, and a full bar gives the player the element at the catalogue's pointer.
class AddElementsManager : public SceneSingleton<AddElementsManager> {
public:
    std::shared_ptr<const AddElementsManagerSetup> setup;

    int MaxPieces() const { return Setup().MaxPieces(); }
    int BoostPiecesCount() const { return Setup().BoostPiecesCount(); }
    int BoostMinLevel() const { return Setup().BoostMinLevel(); }

    // Adds a win's pieces (the boost's when `isBoost`) and answers the bar before and after, as
    // fractions of MaxPieces; `isNewElement` tells whether the bar filled and an element was given.
    std::pair<float, float> AddItemPieces(bool& isNewElement, bool isBoost);

private:
    const AddElementsManagerSetup& Setup() const { return setup ? *setup : _defaults; }
    AddElementsManagerSetup _defaults;
};
