#pragma once

class ArtworkImages;
class QUrl;

// A scenario's cover is a picture file beside it: awaitCover reads it into
// the cache before a picture that shows it is drawn, so what is drawn does
// not hang on how fast the reading thread ran. Only the cache's own hops run
// meanwhile, nothing else of the scenario; a cover that will not come in a
// second is drawn as the placeholder. Anything but a readable local file,
// or a cover already cached, returns at once. Main thread only.
void awaitCover(ArtworkImages& images, const QUrl& url);
