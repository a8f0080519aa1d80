// The page's side of the web build, run before the game's own code (emcc
// --pre-js). The game (web_main.cpp) calls kenoPage.* through EM_ASM.
//
// - The save file's folder is kept in IndexedDB (IDBFS): it is read into
//   memory before main() runs, and copied back after every replacement of
//   savedata.ini. A storage that is full, blocked or missing never stops
//   play: the game runs on what it has in memory.
// - The browser's back gesture (and the back button) act as the device's
//   back key, through one history entry of our own that every back uses up
//   and the next touch puts back.
// - Sound starts on the first touch: browsers keep audio suspended until the
//   user has interacted with the page.
// - When the game ends (the back key on the title screen), the page says so.

var kenoPage = (function () {
  'use strict';

  var SAVE_DIR = '/save'; // the folder web_main.cpp keeps savedata.ini in
  // How long the saved game may take to load before play starts without it.
  var LOAD_TIMEOUT_MS = 5000;

  var storage = {
    load: 'pending', // then 'loaded', 'error', 'timeout' or 'unavailable'
    stores: 0, // copies to IndexedDB that succeeded
    failures: 0, // and that failed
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

  // --- the back key -------------------------------------------------------

  var running = false;
  var startedAt = null; // performance.now() when the first frame was on screen
  var guarded = false; // our history entry is the current one

  // Browsers skip history entries that a page added before the user touched
  // it, so the entry is added on a touch, not at load.
  function guardBack() {
    if (guarded || !running) return;
    try {
      history.pushState({ kenoBack: true }, '');
      guarded = true;
    } catch (e) {
      // No history (a sandboxed frame): Escape is still the back key.
    }
  }

  window.addEventListener('popstate', function () {
    if (!guarded) return;
    guarded = false;
    if (!running) return;
    Module._keno_web_back();
    guardBack();
  });

  // --- sound --------------------------------------------------------------

  // SDL's audio context, once it exists, resumed on every user action until
  // it runs. Chrome lets audio start on touchend (not touchstart) and the
  // game's canvas keeps the mouse events a touch would otherwise bring.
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

  // An error before the game has started (its files could not be fetched,
  // the browser lacks WebAssembly) means it never will: say so.
  window.addEventListener('error', function () {
    if (document.body && document.body.getAttribute('data-state') === 'loading') setState('failed');
  });

  // A long press must not open a menu over the game.
  window.addEventListener('contextmenu', function (e) {
    e.preventDefault();
  });

  // --- what the game tells the page ---------------------------------------

  function setState(state) {
    document.body.setAttribute('data-state', state);
  }

  return {
    seed: function () {
      var text = new URLSearchParams(location.search).get('seed');
      return text !== null && /^\d{1,9}$/.test(text) ? parseInt(text, 10) : -1;
    },
    persist: persist,
    started: function () {
      startedAt = performance.now();
      running = true;
      setState('running');
    },
    ended: function () {
      running = false;
      setState('ended');
      if (guarded) {
        // The next back leaves the page, as it would leave an app that ended.
        guarded = false;
        history.back();
      }
    },
    failed: function () {
      setState('failed');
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
  };
})();
