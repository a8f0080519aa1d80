// The page's side of the web build, run before the game's own code (emcc
// --pre-js; the loader in shell.html fetched and checked every file first).
// The game (web_main.cpp) calls kenoPage.* through EM_ASM.
//
// - The save file's folder is kept in IndexedDB (IDBFS): it is read into
//   memory before main() runs, and copied back after every replacement of
//   savedata.ini. A storage that is full, blocked or missing never stops
//   play: the game runs on what it has in memory. After the first copy the
//   page asks the browser to keep the site's storage (navigator.storage.
//   persist()), so that the save is not evicted when the device runs short.
// - The browser's back gesture (and the back button) act as the device's
//   back key on the play and help screens, through one history entry of our
//   own that every back uses up and the next screen or touch puts back. The
//   title screen has no such entry: there the back gesture leaves the page,
//   as the back key closes an app on its first screen.
// - Sound starts on the first touch: browsers keep audio suspended until the
//   user has interacted with the page, and the audio context itself is made
//   then, not at load.
// - A phone held upright shows "Turn your phone" with the game paused behind
//   it; turned back, the game goes on where it stopped. In a browser tab a
//   touch device is offered full screen, locked to landscape.
// - The house interstitial is not in the data package: it is fetched when
//   the first ad break asks for it.
// - The first download holds the title screen's pictures, sounds and fonts only:
//   the others (later.data) are fetched as soon as the first frame is on screen, checked
//   as the first files were, and put in the game's file system. A screen
//   that needs one before then waits (the game holds its frame) behind the
//   progress bar, which follows that download.
// - Once the game runs and its pictures are in, the service worker (sw.js)
//   is registered: it keeps the page for playing offline. A new build is looked for during the game
//   too, so that it is ready by the next launch.
// - A hidden tab pauses the game and suspends its sound.

var kenoPage = (function () {
  'use strict';

  var SAVE_DIR = '/save'; // the folder web_main.cpp keeps savedata.ini in
  // How long the saved game may take to load before play starts without it.
  var LOAD_TIMEOUT_MS = 5000;
  var TITLE_SCREEN = 'GameStart';

  var storage = {
    load: 'pending', // then 'loaded', 'error', 'timeout' or 'unavailable'
    stores: 0, // copies to IndexedDB that succeeded
    failures: 0, // and that failed
    persist: 'not asked', // then 'granted', 'refused', 'unsupported' or 'error'
  };
  // A save we could not read is never overwritten: this session's play then
  // goes unsaved, and the old save is still there next time.
  var mayStore = false;
  var storing = false;
  var storeAgain = false;
  var idleWaiters = [];

  function settleIdle() {
    if (storing || storeAgain) return;
    var waiters = idleWaiters;
    idleWaiters = [];
    waiters.forEach(function (resolve) {
      resolve(storage);
    });
  }

  // Best-effort storage is the browser's to clear under pressure; persistent
  // storage only the player clears. Asked once the game has something saved.
  // Browsers grant it without asking (Chrome: an installed or often-used
  // site) or ask the player (Firefox).
  function askToKeep() {
    if (storage.persist !== 'not asked') return;
    var s = navigator.storage;
    if (!s || !s.persist || !s.persisted) {
      storage.persist = 'unsupported';
      return;
    }
    storage.persist = 'asking';
    s.persisted()
      .then(function (already) {
        return already || s.persist();
      })
      .then(
        function (granted) {
          storage.persist = granted ? 'granted' : 'refused';
        },
        function () {
          storage.persist = 'error';
        },
      );
  }

  // One copy at a time: a replacement made while one is under way asks for
  // another copy when it ends, so the last file written is the one stored.
  function persist() {
    if (!mayStore) return;
    if (storing) {
      storeAgain = true;
      return;
    }
    storing = true;
    var finish = function (err) {
      storing = false;
      if (err) {
        storage.failures++;
        console.warn('keno: the game could not be saved in this browser:', err);
      } else {
        storage.stores++;
        askToKeep();
      }
      if (storeAgain) {
        storeAgain = false;
        persist();
      } else {
        settleIdle();
      }
    };
    try {
      FS.syncfs(false, finish);
    } catch (e) {
      finish(e);
    }
  }

  // Merely reading window.indexedDB throws in some sandboxed frames, and
  // IDBFS aborts the whole program when there is none.
  function haveIndexedDB() {
    try {
      return !!window.indexedDB;
    } catch (e) {
      return false;
    }
  }

  function loadSaveDir() {
    FS.mkdir(SAVE_DIR);
    if (!haveIndexedDB()) {
      // A folder in memory only: the game runs, nothing is kept.
      storage.load = 'unavailable';
      console.warn('keno: this browser has no storage for the saved game');
      return;
    }
    FS.mount(IDBFS, {}, SAVE_DIR);
    addRunDependency('keno-save');
    var settled = false;
    var settle = function (result, err) {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      storage.load = result;
      mayStore = result === 'loaded';
      if (err) console.warn('keno: the saved game could not be read (' + result + '):', err);
      removeRunDependency('keno-save');
    };
    var timer = setTimeout(function () {
      settle('timeout', 'no answer from IndexedDB');
    }, LOAD_TIMEOUT_MS);
    try {
      FS.syncfs(true, function (err) {
        settle(err ? 'error' : 'loaded', err);
      });
    } catch (e) {
      settle('error', e);
    }
  }

  Module.preRun = [].concat(Module.preRun || [], loadSaveDir);

  // When each step of the start was reached (the loader's own are there
  // already): for the figures of a cold start.
  var timings = kenoLoader.timings();
  timings.executed = performance.now();
  Module.preRun.push(function () {
    timings.preRun = performance.now();
  });

  // --- the page around the game ------------------------------------------

  var running = false;
  var startedAt = null; // performance.now() when the first frame was on screen
  var screenName = '';
  var leaving = false; // the page is being unloaded or left

  function setState(state) {
    document.body.setAttribute('data-state', state);
  }

  // Installed: opened from the home screen, in a window of its own.
  function installed() {
    return ['fullscreen', 'standalone', 'minimal-ui'].some(function (mode) {
      return matchMedia('(display-mode: ' + mode + ')').matches;
    });
  }

  // SDL ends the game when the page unloads (a reload, a link): that end is
  // not the back key's. Ours runs before SDL's, which is added later.
  ['beforeunload', 'pagehide'].forEach(function (type) {
    window.addEventListener(type, function () {
      leaving = true;
    });
  });
  window.addEventListener('pageshow', function (e) {
    // Back to this page from the browser's cache of pages: it is alive.
    if (e.persisted) leaving = false;
  });

  // --- the back key -------------------------------------------------------

  var guarded = false; // our history entry is the current one
  var dropping = false; // we are going back over our own entry ourselves

  // Browsers skip history entries that a page added before the user touched
  // it, so the entry is added on a touch or the screen it brought, not at
  // load. The title screen has none: a back there leaves the page.
  function guardBack() {
    if (guarded || !running || screenName === TITLE_SCREEN) return;
    try {
      history.pushState({ kenoBack: true }, '');
      guarded = true;
    } catch (e) {
      // No history (a sandboxed frame): Escape is still the back key.
    }
  }

  // Back on the title screen by the game's own HOME or RETURN: our entry
  // goes, so that the next back gesture leaves the page.
  function dropGuard() {
    if (!guarded) return;
    guarded = false;
    dropping = true;
    history.back();
  }

  window.addEventListener('popstate', function () {
    if (dropping) {
      dropping = false;
      return;
    }
    if (!guarded) return;
    guarded = false;
    if (!running) return;
    Module._keno_web_back();
    // Where the back key leaves the game on a screen of its own (it may be
    // ignored there), the entry comes back for the next one.
    setTimeout(guardBack, 300);
  });

  // The back key on the title screen ends the app. The page then goes back
  // to where the player came from; an installed app with nowhere to go back
  // to closes its window, as an app does on the back key at its first
  // screen. When the browser allows neither (nothing to go back to in a tab,
  // a window a page may not close), the game starts again on its title
  // screen: the player never meets a dead end.
  function leave() {
    var maybeBefore = history.length > 1;
    if (maybeBefore) history.back();
    setTimeout(
      function () {
        if (leaving) return;
        if (installed()) window.close();
        setTimeout(function () {
          if (!leaving) location.reload();
        }, 300);
      },
      maybeBefore ? 500 : 0,
    );
  }

  // --- sound --------------------------------------------------------------

  // The browser's audio context is made at the player's first touch, not as
  // the page loads: making a page's first one holds the main thread for a
  // tenth of a second and more (Chrome), and one made before a touch could
  // not play anyway. SDL opens its audio device as the game starts, on this
  // stand-in: it tells SDL the game's rate and keeps the one output node SDL
  // asks for, and at the first touch a real context at that rate takes over
  // with a real node in its place, SDL's callback on it. A browser that
  // cannot be asked for a rate (only webkitAudioContext) keeps SDL's own
  // context, made at the start.
  var SOUND_RATE = 44100; // the game's (MixerAudio::open_device)

  function soundOnFirstTouch() {
    var Real = window.AudioContext;
    if (typeof Real !== 'function') return null;
    var node = null; // SDL's output node, as asked for
    var real = null;
    var closed = false;
    var standIn = {
      sampleRate: SOUND_RATE,
      state: 'suspended',
      destination: {},
      currentTime: 0,
      createScriptProcessor: function (size, ins, outs) {
        node = {
          args: [size, ins, outs],
          onaudioprocess: null,
          connected: false,
          connect: function () {
            node.connected = true;
          },
          disconnect: function () {
            node.connected = false;
          },
        };
        return node;
      },
      // Only a touch (or a key) may start sound: before one, asking is
      // left for the next.
      resume: function () {
        var activation = navigator.userActivation;
        if (closed || (activation && !activation.isActive && !activation.hasBeenActive)) return Promise.resolve();
        return makeReal();
      },
      suspend: function () {
        return Promise.resolve();
      },
      close: function () {
        closed = true;
        standIn.state = 'closed';
        return Promise.resolve();
      },
    };

    function makeReal() {
      try {
        real = new Real({ sampleRate: SOUND_RATE });
      } catch (e) {
        console.warn('keno: no sound in this browser:', e);
        standIn.close();
        return Promise.resolve();
      }
      var sdl = Module.SDL2;
      if (sdl.audioContext === standIn) sdl.audioContext = real;
      if (node) {
        var realNode = real.createScriptProcessor(node.args[0], node.args[1], node.args[2]);
        realNode.onaudioprocess = node.onaudioprocess;
        if (node.connected) realNode.connect(real.destination);
        if (sdl.audio && sdl.audio.scriptProcessorNode === node) sdl.audio.scriptProcessorNode = realNode;
      }
      standIn.close();
      return real.state === 'suspended' ? real.resume() : Promise.resolve();
    }
    return standIn;
  }

  if (!Module.SDL2) {
    var laterSound = soundOnFirstTouch();
    if (laterSound) Module.SDL2 = { audioContext: laterSound };
  }

  // The audio context (SDL's, or the stand-in until the first touch),
  // resumed on every user action until it runs. Chrome lets audio start on
  // touchend (not touchstart) and the game's canvas keeps the mouse events a
  // touch would otherwise bring.
  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }
  function unlockSound() {
    var ctx = audioContext();
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }

  function onUserAction() {
    guardBack();
    unlockSound();
  }
  ['pointerdown', 'pointerup', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, onUserAction, true);
  });

  // An error of the game's own code before it has started means it never
  // will: say so. The game runs as the loader's script (index.js from its
  // checked bytes); another site's script (an ad network's, whose errors
  // come without a file or with its own) never stops the game.
  window.addEventListener('error', function (e) {
    if (!document.body || document.body.getAttribute('data-state') !== 'loading') return;
    if (!e.filename || e.filename.split('#')[0] !== kenoLoader.gameScript()) return;
    kenoLoader.fail('start', e.message);
  });

  // A long press must not open a menu over the game.
  window.addEventListener('contextmenu', function (e) {
    e.preventDefault();
  });

  // --- orientation and full screen -----------------------------------------

  // A phone held upright: the picture would be a strip a few centimetres
  // high. Tablets are wide enough either way.
  var upright = matchMedia('(orientation: portrait) and (max-width: 599px)');
  var coarse = matchMedia('(pointer: coarse)');
  var turned = false;

  function fullscreenAllowed() {
    return (
      coarse.matches &&
      !installed() &&
      !!document.fullscreenEnabled &&
      !document.fullscreenElement &&
      typeof document.documentElement.requestFullscreen === 'function'
    );
  }

  function updateAround() {
    var body = document.body;
    var nowTurned = running && upright.matches;
    if (nowTurned !== turned) {
      turned = nowTurned;
      body.classList.toggle('turned', turned);
      // To the game the turn screen is the background: it pauses there and
      // takes up where it stopped.
      Module._keno_web_set_background(turned ? 1 : 0);
    }
    body.classList.toggle('can-fullscreen', fullscreenAllowed());
    placeFullscreenButton();
  }

  // What a notch or a rounded corner keeps of the page (viewport-fit=cover):
  // the safe area's insets in CSS pixels, read off an element padded by them.
  function safeInsets() {
    var probe = document.getElementById('safe-area');
    var style = probe ? getComputedStyle(probe) : null;
    function px(v) {
      return style ? parseFloat(style[v]) || 0 : 0;
    }
    return { left: px('paddingLeft'), right: px('paddingRight'), top: px('paddingTop'), bottom: px('paddingBottom') };
  }

  // The button goes beside the letterboxed picture, never over it, and
  // inside the safe area: in the wider of the side bars at its top, or on a
  // screen taller than the game in the bar above it. Where a bar is narrow
  // (a small phone) the button is too, down to 32 px, more than the 24 of a touch target.
  var BUTTON_MIN = 32;
  var BUTTON_MAX = 72;
  var GAP = 4;
  function placeFullscreenButton() {
    var button = document.getElementById('fullscreen');
    if (!button) return;
    var w = innerWidth;
    var h = innerHeight;
    var scale = Math.min(w / 960, h / 640);
    var sideBar = (w - 960 * scale) / 2;
    var topBar = (h - 640 * scale) / 2;
    var inset = safeInsets();
    var left = sideBar - inset.left - 2 * GAP;
    var right = sideBar - inset.right - 2 * GAP;
    var above = topBar - inset.top - 2 * GAP;
    var style = button.style;
    var place = null;
    if (Math.max(left, right) >= BUTTON_MIN) {
      var size = Math.min(BUTTON_MAX, Math.max(left, right));
      var onRight = right >= left;
      var free = onRight ? right : left;
      var x = (onRight ? w - sideBar : inset.left) + GAP + (free - size) / 2;
      place = { x: x, y: inset.top + GAP, width: size };
    } else if (above >= BUTTON_MIN) {
      var width = Math.min(BUTTON_MAX * 2, w - inset.left - inset.right - 2 * GAP);
      place = { x: w - inset.right - GAP - width, y: inset.top + GAP, width: width, height: above };
    }
    document.body.classList.toggle('room-for-button', !!place);
    if (!place) return;
    style.left = Math.round(place.x) + 'px';
    style.top = Math.round(place.y) + 'px';
    style.width = Math.floor(place.width) + 'px';
    style.maxHeight = place.height ? Math.floor(place.height) + 'px' : '';
    // Below the two lines' width the button keeps a sign and its name.
    button.classList.toggle('compact', place.width < 64);
  }

  function goFullscreen() {
    var root = document.documentElement;
    root
      .requestFullscreen({ navigationUI: 'hide' })
      .then(function () {
        var o = screen.orientation;
        if (o && o.lock) return o.lock('landscape');
      })
      .catch(function (e) {
        console.warn('keno: no full screen here:', e);
      })
      .then(updateAround);
  }

  [upright, coarse].forEach(function (query) {
    if (query.addEventListener) query.addEventListener('change', updateAround);
  });
  window.addEventListener('resize', updateAround);
  document.addEventListener('fullscreenchange', updateAround);
  ['fullscreen', 'turn-fullscreen'].forEach(function (id) {
    var button = document.getElementById(id);
    if (button) button.addEventListener('click', goFullscreen);
  });

  // --- a hidden tab ----------------------------------------------------------

  // Another tab, the app sent to the background, the screen turned off: the
  // game pauses, as the desktop game does when hidden, and the browser's
  // audio context is suspended (it would run on, silent, keeping the device
  // awake); both come back on return, the sound only if it was playing.
  var soundWasRunning = false;
  var hidden = false;

  function followVisibility() {
    var nowHidden = document.visibilityState === 'hidden';
    if (!running || nowHidden === hidden) return;
    hidden = nowHidden;
    Module._keno_web_set_hidden(hidden ? 1 : 0);
    var ctx = audioContext();
    if (hidden) {
      soundWasRunning = !!ctx && ctx.state === 'running';
      if (soundWasRunning) ctx.suspend();
    } else if (soundWasRunning) {
      soundWasRunning = false;
      ctx.resume();
    }
    checkForUpdate();
  }
  document.addEventListener('visibilitychange', followVisibility);

  // --- a new build --------------------------------------------------------

  // The browser looks for a new build of the service worker as the page
  // opens; one put up during a game is looked for here too, now and then and
  // whenever the game is hidden or shown, so that it is installed in the
  // background by the next launch (which takes it, see the loader), never
  // in the middle of this game.
  var UPDATE_EVERY_MS = 5 * 60 * 1000;
  var registration = null;
  var lastUpdateCheck = 0;

  function checkForUpdate() {
    if (!registration || performance.now() - lastUpdateCheck < 10000) return;
    lastUpdateCheck = performance.now();
    registration.update().catch(function () {
      // Offline, or the server is away: the next check will tell.
    });
  }

  var registering = false;
  function keepForOffline() {
    if (registering || !('serviceWorker' in navigator)) return;
    registering = true;
    navigator.serviceWorker.register('sw.js').then(
      function (reg) {
        registration = reg;
        lastUpdateCheck = performance.now();
        setInterval(checkForUpdate, UPDATE_EVERY_MS);
      },
      function (e) {
        console.warn('keno: this page cannot be kept for offline play:', e);
      },
    );
  }

  // --- the other screens' pictures ------------------------------------------

  var ASSET_DIR = '/assets'; // where web_main.cpp's game reads them
  var later = 'none'; // then 'fetching', 'in' or 'failed'
  var held = false; // the game holds a frame for them

  // later.data: a 32-bit little-endian length, that much JSON ([[path,
  // size], ...], paths under the assets' folder), then the files in that
  // order (pack_pictures.py). Each file is a view of the downloaded bytes,
  // not a copy of them (canOwn): 4 MB copied at once held the page for tens
  // of milliseconds, with the collection of garbage it brought on. Its two
  // hundred files go in a few milliseconds' worth a task, between the
  // game's frames. Resolves once all are in.
  var UNPACK_SLICE_MS = 4;
  function unpackPictures(buffer) {
    var headLength = new DataView(buffer).getUint32(0, true);
    var index = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, headLength)));
    var at = 4 + headLength;
    // All of it is checked before a file is written: a damaged package
    // leaves none of its files behind.
    var files = index.map(function (entry) {
      if (at + entry[1] > buffer.byteLength) throw new Error('later.data ends inside ' + entry[0]);
      if (!/^(images|sounds|fonts)\/[\w.-]+$/.test(entry[0])) throw new Error('later.data holds ' + entry[0]);
      var file = { path: entry[0], bytes: new Uint8Array(buffer, at, entry[1]) };
      at += entry[1];
      return file;
    });
    var folders = {};
    var next = 0;
    return new Promise(function (resolve, reject) {
      (function slice() {
        var end = performance.now() + UNPACK_SLICE_MS;
        try {
          while (next < files.length) {
            var file = files[next++];
            var folder = file.path.split('/')[0];
            if (!folders[folder]) FS.mkdirTree(ASSET_DIR + '/' + folder);
            folders[folder] = true;
            FS.writeFile(ASSET_DIR + '/' + file.path, file.bytes, { canOwn: true });
            if (performance.now() >= end) break;
          }
        } catch (e) {
          reject(e);
          return;
        }
        if (next < files.length) setTimeout(slice, 0);
        else resolve();
      })();
    });
  }

  // A task of its own, after the one the download ended in.
  function nextTask() {
    return new Promise(function (resolve) {
      setTimeout(resolve, 0);
    });
  }

  function fetchLaterPictures() {
    later = 'fetching';
    kenoLoader
      .fetchLater()
      .then(function (got) {
        return nextTask().then(function () {
          return unpackPictures(got['later.data']);
        }).then(nextTask);
      })
      .then(function () {
        later = 'in';
        timings.laterIn = performance.now();
        Module._keno_web_pictures_arrived();
        keepForOffline();
      })
      .catch(function (e) {
        later = 'failed';
        console.warn('keno: the other screens\u2019 pictures did not come:', (e && e.detail) || e);
        // Asked for again when a screen needs them; said if that fails too.
        if (held) kenoLoader.fail((e && e.kind) || 'network', e && e.detail);
      });
  }

  // The favicon and the larger icon, after the first frame (shell.html).
  function giveTabIcons() {
    var icon = document.getElementById('tab-icon');
    if (!icon || icon.getAttribute('href') !== 'data:,') return;
    icon.setAttribute('sizes', '16x16 32x32 48x48');
    icon.setAttribute('href', 'favicon.ico');
    var large = document.createElement('link');
    large.rel = 'icon';
    large.type = 'image/png';
    large.setAttribute('sizes', '192x192');
    large.href = 'icon-192.png';
    icon.after(large);
  }

  function holding(on) {
    held = on;
    if (!on) {
      if (document.body.getAttribute('data-state') === 'loading') setState('running');
      return;
    }
    setState('loading');
    kenoLoader.showProgress();
    if (later === 'failed') fetchLaterPictures();
  }

  // --- the house interstitial ---------------------------------------------

  var ad = 0; // 0 not fetched or fetching, 1 in the file system, -1 failed

  function fetchAd(path) {
    ad = 0;
    fetch('house_ad.png')
      .then(function (response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.arrayBuffer();
      })
      .then(function (buffer) {
        FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
        FS.writeFile(path, new Uint8Array(buffer));
        ad = 1;
      })
      .catch(function (e) {
        console.warn('keno: no interstitial this time:', e);
        ad = -1;
      });
  }

  // --- the canvas's pixels --------------------------------------------------

  // The canvas keeps its picture from one frame to the next
  // (preserveDrawingBuffer), so that the game paints only where a frame
  // differs from the one on screen: at a phone's pixel ratio the canvas has
  // millions of pixels, and most of a frame is as it was.
  (function () {
    var canvas = Module.canvas;
    var getContext = canvas && canvas.getContext;
    if (!getContext) return;
    canvas.getContext = function (type, attributes) {
      if (/^(experimental-)?webgl2?$/.test(type))
        attributes = Object.assign({}, attributes, { preserveDrawingBuffer: true });
      return getContext.call(this, type, attributes);
    };
  })();

  // Whether the game's WebGL context (emscripten's GLctx) got it.
  function canvasKeepsPicture() {
    try {
      return typeof GLctx !== 'undefined' && !!GLctx && !!GLctx.getContextAttributes().preserveDrawingBuffer ? 1 : 0;
    } catch (e) {
      return 0;
    }
  }

  // SDL sizes the canvas at its CSS size times this (library_pixel_ratio.js).
  // The screen's own ratio, up to MAX_PIXEL_RATIO. A page address with
  // ?pixelratio=N asks for another (measurements of sharpness and cost).
  var MAX_PIXEL_RATIO = Infinity;
  function pixelRatio() {
    var asked = Number(new URLSearchParams(location.search).get('pixelratio'));
    var screenRatio = window.devicePixelRatio || 1;
    if (asked > 0 && asked <= 8) return asked;
    return Math.min(screenRatio, MAX_PIXEL_RATIO);
  }

  // --- what the game tells the page ---------------------------------------

  return {
    seed: function () {
      timings.main = performance.now();
      var text = new URLSearchParams(location.search).get('seed');
      return text !== null && /^\d{1,9}$/.test(text) ? parseInt(text, 10) : -1;
    },
    persist: persist,
    started: function () {
      startedAt = performance.now();
      running = true;
      // A first frame held for later.data keeps the progress bar up.
      setState(held ? 'loading' : 'running');
      updateAround();
      followVisibility();
      // The rest waits for the first frame's paint, then goes a task each:
      // done in the frame's own task it held it twice as long. Asked for
      // from now on, the other screens' pictures count as coming.
      later = 'fetching';
      kenoLoader.afterPaint(function () {
        kenoAccess.start();
        setTimeout(function () {
          fetchLaterPictures();
          giveTabIcons();
        }, 0);
      });
    },
    holding: holding,
    screen: function (name) {
      screenName = name;
      if (name === TITLE_SCREEN) dropGuard();
      else guardBack();
    },
    ended: function () {
      running = false;
      if (!leaving) leave();
    },
    failed: function () {
      kenoLoader.fail('start');
    },
    fetchAd: fetchAd,
    pixelRatio: pixelRatio,
    canvasKeepsPicture: canvasKeepsPicture,
    pixelRatioCap: function () {
      return MAX_PIXEL_RATIO;
    },
    adFetched: function () {
      return ad;
    },

    // For the page's tests and the browser's console.
    storage: function () {
      return storage;
    },
    // Resolves once no copy to IndexedDB is under way or asked for.
    whenStored: function () {
      return new Promise(function (resolve) {
        idleWaiters.push(resolve);
        settleIdle();
      });
    },
    soundState: function () {
      var ctx = audioContext();
      return ctx ? ctx.state : 'none';
    },
    // The game's state as a player sees it, and the time its iterations took
    // since resetTimes().
    probe: function () {
      return running ? JSON.parse(UTF8ToString(Module._keno_web_probe())) : {};
    },
    // The touch area of an object on screen, in the game's units; null if none.
    area: function (name) {
      if (!running) return null;
      return JSON.parse(UTF8ToString(ccall('keno_web_area', 'number', ['string'], [name])));
    },
    resetTimes: function () {
      if (running) Module._keno_web_reset_times();
    },
    startedAt: function () {
      return startedAt;
    },
    // 'fetching', 'in' or 'failed': the other screens' pictures.
    laterPictures: function () {
      return later;
    },
    version: function () {
      return kenoLoader.build().version;
    },
  };
})();
