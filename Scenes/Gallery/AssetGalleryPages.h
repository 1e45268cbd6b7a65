#pragma once
// Pages of the developer gallery for the generated art: "Units", every
// unit of the unit table playing all the frames of its sheet in turn (idle,
// walk, attack, skill, hurt, death), roles facing right and the enemy side
// facing left; "Scenes", each scene type's background with its layers
// moving at their own speeds, a role and a foe standing on the lane line.
// The full frame-by-frame sheets are the review pictures the generator
// writes beside the assets (Assets/Images/Gallery/ in the build's
// generated folder).

#include <vector>

#include "Scenes/Gallery/WidgetGalleryPages.h"

void add_asset_gallery_pages(std::vector<WidgetGalleryPage>& pages);
