/*
 * Takes ownership of the lyrics controller, which must not be null because the forwarding methods
 * dereference it.
 */
#include "app/joins/MediaLyrics.h"

MediaLyrics::MediaLyrics(std::unique_ptr<LyricsController> controller) : m_controller(std::move(controller)) {}
