// TaxiLooks: dresses the taxi "Car" in a paint or tyre choice: the texture
// "Texture/car_" + (choice + 1) as main texture of the shared material of
// the child "Body" (paint) or "FR_Wheel" (tyres: every material of it, tyre and rim), so every part
// using that material changes. A missing child or resource leaves the looks as they are
// or without a texture.
#pragma once

namespace taxi {

class Runtime;
class GameObject;

void applyTaxiPaint(Runtime& runtime, GameObject& car, int choice);
void applyTaxiTyres(Runtime& runtime, GameObject& car, int choice);

}  // namespace taxi
