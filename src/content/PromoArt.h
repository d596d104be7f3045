// PromoArt: the corner widget's built-in pictures of the maker's games,
// drawn in code (the feed's downloads replace them once they all arrive).
#pragma once

#include <memory>
#include <vector>

namespace taxi {

class Font;
class Texture;

/// Four 100 × 100 pictures: Cargo Drift, Bus Route 9, Night Courier and Tow
/// Truck City, in the order of the widget's built-in links. Captions need the font (null: none).
std::vector<std::shared_ptr<Texture>> builtInPromoPictures(const Font* bold);

}  // namespace taxi
