// The canvas's pixels per CSS pixel, as SDL asks for them (it sizes the
// canvas at its CSS size times this): the page's choice (kenoPage.pixelRatio,
// page.js), not always the screen's.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function () {
    return kenoPage.pixelRatio();
  },
});
