// Where the browser draws WebGL in software (no GPU, or one it will not
// use: SwiftShader, llvmpipe), its compositor reads the whole WebGL canvas
// back after every frame painted into it, however little changed: at a
// phone's pixel ratio of 3 that is 3 megapixels a frame, most of the main
// thread's time. There the WebGL canvas stays where it is, for the touches,
// the keys and the focus, but unseen (opacity 0: the compositor skips it),
// and a 2D canvas under it shows the picture: after each present the game
// tells where its pixels changed (web_main.cpp) and only those areas are
// read back and put there. With a GPU nothing of this happens: the WebGL
// canvas shows itself, as reading it back would only stall the GPU.
//
// ?picture=copy or ?picture=direct chooses either way (measurements, tests).
var kenoPicture = (function () {
  'use strict';

  var shown = null; // the 2D canvas, false: the WebGL canvas shows itself; null: not decided
  var context = null;
  var pixels = new Uint8Array(0);
  var row = new Uint8Array(0);
  var copies = 0;

  function softwareWebgl(gl) {
    try {
      var info = gl.getExtension('WEBGL_debug_renderer_info');
      var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
      return /swiftshader|llvmpipe|softpipe|software/i.test(name);
    } catch (e) {
      return false;
    }
  }

  function decide(gl) {
    var asked = new URLSearchParams(location.search).get('picture');
    var copy = asked === 'copy' || (asked !== 'direct' && softwareWebgl(gl));
    var canvas = Module.canvas;
    if (!copy || !canvas || !canvas.parentNode) return false;
    var picture = document.createElement('canvas');
    picture.id = 'picture';
    picture.setAttribute('aria-hidden', 'true');
    picture.style.cssText =
      'position:fixed;left:0;top:0;width:100%;height:100%;display:block;border:0;pointer-events:none';
    // Desynchronized: put straight on screen, not held for the next
    // commit of the page (a fifth less of the main thread's time here).
    context = picture.getContext('2d', { alpha: false, desynchronized: true });
    if (!context) return false;
    canvas.parentNode.insertBefore(picture, canvas);
    canvas.style.opacity = '0';
    // Gone with the WebGL canvas when the game cannot go on (shell.html).
    var style = document.createElement('style');
    style.textContent = 'body[data-state="failed"] #picture { display: none; }';
    document.head.appendChild(style);
    return picture;
  }

  // The area x, y, w, h (from the top) of the WebGL canvas, in `pixels`
  // from its top row down (WebGL reads from the bottom row up).
  function read(gl, height, x, y, w, h) {
    var size = w * h * 4;
    if (pixels.length < size) pixels = new Uint8Array(size);
    var view = pixels.subarray(0, size);
    gl.readPixels(x, height - y - h, w, h, gl.RGBA, gl.UNSIGNED_BYTE, view);
    flip(view, w * 4, h);
    return view;
  }

  function flip(view, stride, h) {
    if (row.length < stride) row = new Uint8Array(stride);
    for (var top = 0, bottom = (h - 1) * stride; top < bottom; top += stride, bottom -= stride) {
      row.set(view.subarray(top, top + stride));
      view.copyWithin(top, bottom, bottom + stride);
      view.set(row.subarray(0, stride), bottom);
    }
  }

  // A whole picture (a new screen, a resize) is millions of pixels to read
  // back, and the read waits for the GPU's software to paint them all: read
  // in one task it blocks the page for 100 ms and more. It is read in bands
  // instead, a task each, into `whole`, and put on screen at once when all
  // have come, so that no half of it shows. What a frame meanwhile changes
  // in bands already read is read into `whole` too. The first band waits two
  // frames' time while the GPU's software paints the picture (see
  // startPainting), instead of the page waiting for it.
  var BAND_PIXELS = 1 << 19;
  var FIRST_BAND_MS = 33;
  var whole = null; // {w, h, image, next: the first row not read yet}
  var scheduled = false; // a band's task is on its way
  var waiters = [];

  // The GPU's software paints a picture only once something needs it (a
  // read, the end of its pass over the canvas): a clear of a framebuffer of
  // its own ends that pass, and the flush sets it going, on the GPU's own
  // threads, while the first band waits. SDL's framebuffer, renderbuffer
  // and scissor are left as they were.
  var kick = null;
  function startPainting(gl) {
    var framebuffer = gl.getParameter(gl.FRAMEBUFFER_BINDING);
    if (!kick) {
      kick = gl.createFramebuffer();
      var storage = gl.createRenderbuffer();
      var renderbuffer = gl.getParameter(gl.RENDERBUFFER_BINDING);
      gl.bindRenderbuffer(gl.RENDERBUFFER, storage);
      gl.renderbufferStorage(gl.RENDERBUFFER, gl.RGBA4, 1, 1);
      gl.bindRenderbuffer(gl.RENDERBUFFER, renderbuffer);
      gl.bindFramebuffer(gl.FRAMEBUFFER, kick);
      gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.RENDERBUFFER, storage);
    }
    gl.bindFramebuffer(gl.FRAMEBUFFER, kick);
    var scissor = gl.isEnabled(gl.SCISSOR_TEST);
    if (scissor) gl.disable(gl.SCISSOR_TEST);
    gl.clear(gl.COLOR_BUFFER_BIT);
    if (scissor) gl.enable(gl.SCISSOR_TEST);
    gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
    gl.flush();
  }

  function startWhole(w, h) {
    var image = whole && whole.w === w && whole.h === h ? whole.image : new ImageData(w, h);
    whole = { w: w, h: h, image: image, next: 0 };
    if (!scheduled) setTimeout(readBand, FIRST_BAND_MS);
    scheduled = true;
  }

  function readBand() {
    scheduled = false;
    var gl = GLctx;
    if (!whole || !gl) return;
    if (gl.drawingBufferWidth !== whole.w || gl.drawingBufferHeight !== whole.h) {
      startWhole(gl.drawingBufferWidth, gl.drawingBufferHeight);
      return;
    }
    var w = whole.w;
    var y = whole.next;
    var h = Math.min(whole.h - y, Math.max(1, Math.floor(BAND_PIXELS / w)));
    var into = new Uint8Array(whole.image.data.buffer, y * w * 4, w * h * 4);
    gl.readPixels(0, whole.h - y - h, w, h, gl.RGBA, gl.UNSIGNED_BYTE, into);
    flip(into, w * 4, h);
    whole.next = y + h;
    if (whole.next < whole.h) {
      scheduled = true;
      setTimeout(readBand, 0);
      return;
    }
    if (shown.width !== w || shown.height !== whole.h) {
      shown.width = w;
      shown.height = whole.h;
    }
    context.putImageData(whole.image, 0, 0);
    whole = null;
    ++copies;
    var done = waiters;
    waiters = [];
    for (var k = 0; k < done.length; ++k) done[k]();
  }

  // What an area painted again and again the same shows (the title's
  // bonus text turning through its frames, 36 times a second), by the
  // number the game gives those pixels (Painter::painted_repeats): read back
  // once, put from here after, without waiting on the GPU's software. The
  // least lately used make room, unless they are in use still (areas that
  // come round in turn, more than there is room for, would each push out
  // the next one due).
  var KEPT_BYTES = 8 << 20;
  var KEPT_IDLE_PRESENTS = 60;
  var kept = new Map(); // number -> {image, used}, from the least lately used
  var keptBytes = 0;
  var keptPuts = 0;
  var readBacks = 0;
  var presents = 0;

  function keptPixels(repeat) {
    var entry = kept.get(repeat);
    if (!entry) return null;
    kept.delete(repeat);
    kept.set(repeat, entry);
    entry.used = presents;
    return entry.image;
  }

  function keep(repeat, view, w, h) {
    var bytes = w * h * 4;
    if (bytes > KEPT_BYTES / 4) return;
    while (keptBytes + bytes > KEPT_BYTES) {
      var oldest = kept.entries().next().value;
      if (oldest[1].used + KEPT_IDLE_PRESENTS > presents) return;
      keptBytes -= oldest[1].image.data.length;
      kept.delete(oldest[0]);
    }
    var image = new ImageData(w, h);
    image.data.set(view);
    kept.set(repeat, { image: image, used: presents });
    keptBytes += bytes;
  }

  // An area of a frame painted in part: on screen, or into `whole` if it
  // lies in a band already read. `repeat`: the number of its pixels, 0 for
  // new ones.
  function copyArea(gl, height, x, y, w, h, repeat) {
    if (whole && y >= whole.next) return;
    var image = repeat ? keptPixels(repeat) : null;
    var view;
    if (image) {
      view = image.data;
      ++keptPuts;
    } else {
      view = read(gl, height, x, y, w, h);
      ++readBacks;
      if (repeat) keep(repeat, view, w, h);
    }
    if (!whole) {
      context.putImageData(image || new ImageData(new Uint8ClampedArray(view.buffer, 0, view.length), w, h), x, y);
      ++copies;
      return;
    }
    var rows = Math.min(h, whole.next - y);
    var target = whole.image.data;
    for (var r = 0; r < rows; ++r)
      target.set(view.subarray(r * w * 4, (r + 1) * w * 4), ((y + r) * whole.w + x) * 4);
  }

  // Decided as soon as the game's context is made: a WebGL canvas shown
  // for a frame or two before would be read back all the same.
  (function () {
    var canvas = Module.canvas;
    var getContext = canvas && canvas.getContext;
    if (!getContext) return;
    canvas.getContext = function (type, attributes) {
      var made = getContext.call(this, type, attributes);
      if (made && shown === null && /^(experimental-)?webgl2?$/.test(type)) shown = decide(made);
      return made;
    };
  })();

  return {
    // After a present: `all` its pixels changed, or `count` areas (SDL_Rects,
    // 4 ints each) at `areas`, with the numbers of their pixels at
    // `repeats` (an unsigned int each).
    presented: function (all, areas, count, repeats) {
      var gl = typeof GLctx !== 'undefined' ? GLctx : null;
      if (!gl) return;
      if (shown === null) shown = decide(gl);
      if (!shown) return;
      ++presents;
      var w = gl.drawingBufferWidth;
      var h = gl.drawingBufferHeight;
      if (whole && whole.w === w && whole.h === h) {
        // A whole picture is being read: the bands read so far are read
        // again, or where this frame changed them.
        if (all) {
          if (whole.next > 0) copyArea(gl, h, 0, 0, w, whole.next, 0);
          return;
        }
      } else if (all || shown.width !== w || shown.height !== h) {
        startPainting(gl);
        startWhole(w, h);
        return;
      }
      for (var k = 0; k < count; ++k) {
        var at = (areas >> 2) + 4 * k;
        var x1 = Math.max(0, HEAP32[at]);
        var y1 = Math.max(0, HEAP32[at + 1]);
        var x2 = Math.min(w, HEAP32[at] + HEAP32[at + 2]);
        var y2 = Math.min(h, HEAP32[at + 1] + HEAP32[at + 3]);
        // An area cut by the canvas's edge is not the one its number names.
        var cut = x1 !== HEAP32[at] || y1 !== HEAP32[at + 1] || x2 - x1 !== HEAP32[at + 2] || y2 - y1 !== HEAP32[at + 3];
        var repeat = cut ? 0 : HEAPU32[(repeats >> 2) + k];
        if (x2 > x1 && y2 > y1) copyArea(gl, h, x1, y1, x2 - x1, y2 - y1, repeat);
      }
    },
    // Resolves once the picture on screen is the last one presented (a
    // whole one is read in bands).
    settled: function () {
      return new Promise(function (resolve) {
        if (whole) waiters.push(resolve);
        else resolve();
      });
    },
    // 'copy' when the picture shown is the 2D canvas's, 'direct' when the
    // WebGL canvas shows itself, '' before the first present.
    mode: function () {
      return shown === null ? '' : shown ? 'copy' : 'direct';
    },
    copies: function () {
      return copies;
    },
    // Areas read back from the WebGL canvas, and put from the pixels kept.
    readBacks: function () {
      return readBacks;
    },
    keptPuts: function () {
      return keptPuts;
    },
  };
})();
