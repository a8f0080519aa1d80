// Where the browser draws WebGL in software (no GPU, or one it will not
// use: SwiftShader, llvmpipe), its compositor reads the whole WebGL canvas
// back after every frame painted into it, however little changed: at a
// phone's pixel ratio of 3 that is 3 megapixels a frame, most of the main
// thread's time. There the WebGL canvas stays where it is, for the touches,
// the keys and the focus, but unseen (opacity 0: the compositor skips it),
// and 2D canvases under it show the picture: after each present the game
// tells where its pixels changed (web_main.cpp) and only those areas are
// read back and put there. With a GPU nothing of this happens: the WebGL
// canvas shows itself, as reading it back would only stall the GPU.
//
// The picture is cut into tiles, a 2D canvas each: the browser hands the
// whole of a changed canvas on to its compositor, so one canvas the size
// of the screen costs a copy of 3 megapixels at a pixel ratio of 3 for a
// ball that moved (5-6 ms a frame of a phone's main thread, the most of
// what a ratio of 3 costs beyond one); a tile costs only its own pixels.
//
// ?picture=copy or ?picture=direct chooses either way (measurements, tests).
var kenoPicture = (function () {
  'use strict';

  var shown = null; // the tiles' holder, false: the WebGL canvas shows itself; null: not decided
  var tiles = []; // {x, y, w, h (in the WebGL canvas's pixels), context}
  var laid = { w: 0, h: 0, cssW: 0, cssH: 0 }; // what the tiles were laid for
  var pixels = new Uint8Array(0);
  var row = new Uint8Array(0);
  var copies = 0;

  var SOFTWARE = /swiftshader|llvmpipe|softpipe|software/i;
  function softwareWebgl(gl) {
    try {
      var info = gl.getExtension('WEBGL_debug_renderer_info');
      return SOFTWARE.test(String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER)));
    } catch (e) {
      return false;
    }
  }

  function askedMode() {
    return new URLSearchParams(location.search).get('picture');
  }

  // Whether the picture will be copied, known before the game's context is
  // made: from what drew the loader's warm-up context. null if unknown.
  function copyExpected() {
    var asked = askedMode();
    if (asked === 'copy') return true;
    if (asked === 'direct') return false;
    var name = typeof kenoLoader !== 'undefined' && kenoLoader.webglRenderer ? kenoLoader.webglRenderer() : null;
    return name === null ? null : SOFTWARE.test(name);
  }

  function decide(gl) {
    var asked = askedMode();
    var copy = asked === 'copy' || (asked !== 'direct' && softwareWebgl(gl));
    var canvas = Module.canvas;
    if (!copy || !canvas || !canvas.parentNode) return false;
    var picture = document.createElement('div');
    picture.id = 'picture';
    picture.setAttribute('aria-hidden', 'true');
    picture.style.cssText =
      'position:fixed;left:0;top:0;width:100%;height:100%;overflow:hidden;pointer-events:none';
    if (!tile(picture, 0, 0, 0, 0, 1, 1)) return false;
    canvas.parentNode.insertBefore(picture, canvas);
    canvas.style.opacity = '0';
    // Gone with the WebGL canvas when the game cannot go on (shell.html).
    var style = document.createElement('style');
    style.textContent = 'body[data-state="failed"] #picture { display: none; }';
    document.head.appendChild(style);
    return picture;
  }

  // A tile's canvas at x, y (CSS pixels) showing w x h of the picture's
  // pixels, a CSS pixel each `cssW` / `cssH` of them: 0 for the rest of
  // the holder's width or height.
  function tile(holder, x, y, cssX, cssY, cssW, cssH) {
    var canvas = document.createElement('canvas');
    canvas.style.cssText =
      'position:absolute;display:block;border:0;left:' + cssX + 'px;top:' + cssY + 'px;width:' +
      (cssW ? cssW + 'px' : 'calc(100% - ' + cssX + 'px)') + ';height:' +
      (cssH ? cssH + 'px' : 'calc(100% - ' + cssY + 'px)');
    // Desynchronized: put straight on screen, not held for the next
    // commit of the page (a fifth less of the main thread's time here).
    var context = canvas.getContext('2d', { alpha: false, desynchronized: true });
    if (!context) return null;
    // Where it lies in the picture, for the page's tests.
    canvas.dataset.x = x;
    canvas.dataset.y = y;
    holder.appendChild(canvas);
    tiles.push({ x: x, y: y, w: 0, h: 0, context: context });
    return canvas;
  }

  // Tiles of about TILE_CSS CSS pixels, edges on whole device pixels: only
  // where the picture's pixels are the screen's own (its pixel ratio times a
  // few CSS pixels is a whole number of them), since a tile the browser
  // scales would show its edges. Otherwise one tile.
  var TILE_CSS = 128;
  function layTiles(w, h) {
    var cssW = shown.clientWidth;
    var cssH = shown.clientHeight;
    if (laid.w === w && laid.h === h && laid.cssW === cssW && laid.cssH === cssH) return false;
    laid = { w: w, h: h, cssW: cssW, cssH: cssH };
    tiles = [];
    while (shown.firstChild) shown.removeChild(shown.firstChild);
    var ratio = window.devicePixelRatio || 1;
    var step = 0;
    if (cssW > 0 && cssH > 0 && Math.abs(w - cssW * ratio) < 0.01 && Math.abs(h - cssH * ratio) < 0.01)
      for (var m = 1; m <= 16 && !step; ++m)
        if (Math.abs(m * ratio - Math.round(m * ratio)) < 1e-6) step = m * Math.ceil(TILE_CSS / m);
    var cols = step ? Math.max(1, Math.ceil(cssW / step)) : 1;
    var rows = step ? Math.max(1, Math.ceil(cssH / step)) : 1;
    for (var r = 0; r < rows; ++r) {
      for (var c = 0; c < cols; ++c) {
        var x = Math.round(c * step * ratio);
        var y = Math.round(r * step * ratio);
        var canvas = tile(shown, x, y, c * step, r * step, c + 1 < cols ? step : 0, r + 1 < rows ? step : 0);
        if (!canvas) continue;
        var t = tiles[tiles.length - 1];
        t.w = c + 1 < cols ? Math.round((c + 1) * step * ratio) - x : w - x;
        t.h = r + 1 < rows ? Math.round((r + 1) * step * ratio) - y : h - y;
        canvas.width = t.w;
        canvas.height = t.h;
      }
    }
    return true;
  }

  // The area x, y, w, h of `image`, a whole picture, put on the first
  // `count` tiles where it lies on them.
  function putPart(image, x, y, w, h, count) {
    for (var k = 0; k < count; ++k) {
      var t = tiles[k];
      var x1 = Math.max(x, t.x);
      var y1 = Math.max(y, t.y);
      var x2 = Math.min(x + w, t.x + t.w);
      var y2 = Math.min(y + h, t.y + t.h);
      if (x2 > x1 && y2 > y1) t.context.putImageData(image, -t.x, -t.y, x1, y1, x2 - x1, y2 - y1);
    }
  }

  // `image` (w x h) put at x, y of the picture, on the tiles it lies on.
  function put(image, x, y, w, h) {
    for (var k = 0; k < tiles.length; ++k) {
      var t = tiles[k];
      var x1 = Math.max(x, t.x);
      var y1 = Math.max(y, t.y);
      var x2 = Math.min(x + w, t.x + t.w);
      var y2 = Math.min(y + h, t.y + t.h);
      if (x2 > x1 && y2 > y1) t.context.putImageData(image, x - t.x, y - t.y, x1 - x, y1 - y, x2 - x1, y2 - y1);
    }
  }

  // The area x, y, w, h (from the top) of the WebGL canvas, in `pixels`
  // from its top row down (WebGL reads from the bottom row up).
  function read(gl, height, x, y, w, h, into) {
    var size = w * h * 4;
    if (!into && pixels.length < size) pixels = new Uint8Array(size);
    var view = into || pixels.subarray(0, size);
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

  function startWhole(gl, w, h) {
    var image = whole && whole.w === w && whole.h === h ? whole.image : new ImageData(w, h);
    whole = { w: w, h: h, image: image, next: 0 };
    if (!scheduled) whenPainted(gl, readBand);
    scheduled = true;
  }

  // A WebGL 2 context tells when the GPU's software is done with what was
  // asked of it before a fence, without the page waiting on it: the first
  // band is read then, at no wait, where WebGL 1 waits two frames' time and
  // then on the rest. Looked at every few milliseconds, and read all the
  // same after a while, in case the answer never comes.
  var FENCE_LOOK_MS = 4;
  var FENCE_GIVE_UP_MS = 2000;
  function whenPainted(gl, then) {
    var fence = typeof gl.fenceSync === 'function' ? gl.fenceSync(gl.SYNC_GPU_COMMANDS_COMPLETE, 0) : null;
    if (!fence) {
      setTimeout(then, FIRST_BAND_MS);
      return;
    }
    gl.flush();
    var until = performance.now() + FENCE_GIVE_UP_MS;
    (function look() {
      var painted = gl.isContextLost() || gl.getSyncParameter(fence, gl.SYNC_STATUS) === gl.SIGNALED;
      if (!painted && performance.now() < until) {
        setTimeout(look, FENCE_LOOK_MS);
        return;
      }
      gl.deleteSync(fence);
      then();
    })();
  }

  function readBand() {
    scheduled = false;
    var gl = GLctx;
    if (!whole || !gl) return;
    if (gl.drawingBufferWidth !== whole.w || gl.drawingBufferHeight !== whole.h) {
      startWhole(gl, gl.drawingBufferWidth, gl.drawingBufferHeight);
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
    if (layTiles(w, whole.h)) {
      putInTurn(whole);
      return;
    }
    put(whole.image, 0, 0, w, whole.h);
    wholeShown();
  }

  function wholeShown() {
    whole = null;
    shown.style.visibility = '';
    ++copies;
    var done = waiters;
    waiters = [];
    for (var k = 0; k < done.length; ++k) done[k]();
  }

  // Tiles made anew show nothing yet: they are handed their parts of the
  // picture a few a task, the holder hidden until all have theirs. A tile's
  // pixels go to the compositor as the task it was put in ends, and all of
  // them in one task held the page for 50-130 ms here. What frames change
  // meanwhile goes into `whole` and onto the tiles that have their part.
  var TILES_A_TASK = 3;
  function putInTurn(picture) {
    shown.style.visibility = 'hidden';
    picture.put = 0;
    (function next() {
      // A picture of another size may have come meanwhile: its own read
      // goes on.
      if (whole !== picture) return;
      var end = Math.min(tiles.length, picture.put + TILES_A_TASK);
      for (; picture.put < end; ++picture.put) {
        var t = tiles[picture.put];
        t.context.putImageData(picture.image, -t.x, -t.y, t.x, t.y, t.w, t.h);
      }
      if (picture.put < tiles.length) setTimeout(next, 0);
      else wholeShown();
    })();
  }

  // What an area painted again and again the same shows (the title's
  // bonus text turning through its frames, 36 times a second), by the
  // number the game gives those pixels (Painter::painted_names): read back
  // once, put from here after, without waiting on the GPU's software. Kept
  // at the first sight where there is room; where there is none, the least
  // lately used make room for an area seen again, unless they are in use
  // still (areas that come round in turn, more than there is room for,
  // would each push out the next one due). Most areas (a ball falling)
  // never come again: they never push out one that did.
  var KEPT_BYTES = 8 << 20;
  var KEPT_IDLE_PRESENTS = 60;
  var kept = new Map(); // number -> {image, used}, from the least lately used
  var keptBytes = 0;
  var keptPuts = 0;
  var readBacks = 0;
  var presents = 0;

  function keptPixels(name) {
    var entry = kept.get(name);
    if (!entry) return null;
    kept.delete(name);
    kept.set(name, entry);
    entry.used = presents;
    return entry.image;
  }

  // Pixels to keep under `name`, for the read to go straight into (not
  // into the shared buffer and copied after: megabytes a second in a draw
  // at a ratio of 3), or null where there is no room.
  function keeping(name, again, w, h) {
    var bytes = w * h * 4;
    if (bytes > KEPT_BYTES / 4) return null;
    while (keptBytes + bytes > KEPT_BYTES) {
      var oldest = kept.entries().next().value;
      if (!again || oldest[1].used + KEPT_IDLE_PRESENTS > presents) return null;
      keptBytes -= oldest[1].image.data.length;
      kept.delete(oldest[0]);
    }
    var image = new ImageData(w, h);
    kept.set(name, { image: image, used: presents });
    keptBytes += bytes;
    return image;
  }

  // An area of a frame painted in part: on screen, or into `whole` if it
  // lies in a band already read. `name`: the number of its pixels, 0 for
  // none; `again`: seen before.
  function copyArea(gl, height, x, y, w, h, name, again) {
    if (whole && y >= whole.next) return;
    var image = name ? keptPixels(name) : null;
    var view;
    if (image) {
      view = image.data;
      ++keptPuts;
    } else {
      image = name ? keeping(name, again, w, h) : null;
      view = read(gl, height, x, y, w, h, image ? new Uint8Array(image.data.buffer) : null);
      ++readBacks;
    }
    if (!whole) {
      put(image || new ImageData(new Uint8ClampedArray(view.buffer, 0, view.length), w, h), x, y, w, h);
      ++copies;
      return;
    }
    var rows = Math.min(h, whole.next - y);
    var target = whole.image.data;
    for (var r = 0; r < rows; ++r)
      target.set(view.subarray(r * w * 4, (r + 1) * w * 4), ((y + r) * whole.w + x) * 4);
    if (whole.put) putPart(whole.image, x, y, w, rows, whole.put);
  }

  // Decided as soon as the game's context is made: a WebGL canvas shown
  // for a frame or two before would be read back all the same.
  (function () {
    var canvas = Module.canvas;
    var getContext = canvas && canvas.getContext;
    if (!getContext) return;
    // The game asks for WebGL 1; where its picture is copied a WebGL 2
    // context stands in (it takes every WebGL 1 call as WebGL 1 does), for
    // its fences. emscripten's own wrapper of getContext, made as it first
    // asks, would refuse a WebGL 2 context for WebGL 1's name: it is kept
    // from wrapping there.
    var webgl2 = copyExpected() === true;
    canvas.getContext = function (type, attributes) {
      var made = null;
      if (webgl2 && shown === null && /^(experimental-)?webgl$/.test(type))
        made = getContext.call(this, 'webgl2', attributes);
      if (!made) made = getContext.call(this, type, attributes);
      if (made && shown === null && /^(experimental-)?webgl2?$/.test(type)) {
        shown = decide(made);
        // Shown itself after all (the loader hid it as it made its context).
        if (!shown && canvas) canvas.style.opacity = '';
      }
      return made;
    };
    if (webgl2) canvas.getContextSafariWebGL2Fixed = canvas.getContext;
  })();

  return {
    // After a present: `all` its pixels changed, or `count` areas (SDL_Rects,
    // 4 ints each) at `areas`, with the numbers of their pixels at `names`
    // and at `repeats`, where they are 0 at the first sight (an unsigned int
    // each).
    presented: function (all, areas, count, names, repeats) {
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
          if (whole.next > 0) copyArea(gl, h, 0, 0, w, whole.next, 0, false);
          return;
        }
      } else if (all || laid.w !== w || laid.h !== h || laid.cssW !== shown.clientWidth || laid.cssH !== shown.clientHeight) {
        startPainting(gl);
        startWhole(gl, w, h);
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
        var name = cut ? 0 : HEAPU32[(names >> 2) + k];
        var again = HEAPU32[(repeats >> 2) + k] !== 0;
        if (x2 > x1 && y2 > y1) copyArea(gl, h, x1, y1, x2 - x1, y2 - y1, name, again);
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
    // 'copy' when the picture shown is the 2D canvases', 'direct' when the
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
