// The game for a player who cannot see the canvas, or who plays it by keys:
// a layer of real page elements, made from the game's own description of
// its screen (keno_a11y_describe, controls/screen_description.hpp), run
// before the game's code with page.js (emcc --pre-js).
//
// - Each control is a <button> named by the lettering it shows, with
//   aria-pressed and aria-disabled as it stands; the board is a grid of 80
//   toggle buttons named by number and state; the figures, the help and
//   stats screens' texts are text, in reading order; what happens (each
//   ball, the result, the offer, ...) is spoken by a polite live region.
// - Every element lies over its control's area, invisible, so that a screen
//   reader's explore-by-touch finds it where the eye would. It takes no
//   pointer events: a finger or the mouse still reaches the canvas and the
//   game exactly as before. A screen reader's activation (its click on the
//   element) or Enter / Space on it is the touch of its object, sent to the
//   game by name (keno_a11y_activate), refusals and all.
// - The page's focus is the game's: Tab moves it over the buttons in the
//   description's order, and the game draws its ring there
//   (keno_a11y_focus); the arrows, the play screen's letters, Escape and
//   Backspace go to the game as the same keys (keno_a11y_key), and where
//   they move the game's focus the page's follows.
// - The layer is read a few times a second and after every key or
//   activation, and the page changes only where the description did: a
//   still screen costs a string comparison.
// - prefers-reduced-motion reaches the game (keno_set_reduced_motion):
//   the win show then stands settled from its first frame.

var kenoAccess = (function () {
  'use strict';

  var REFRESH_MS = 200;
  var LIVE_KEPT = 8; // announcements left in the live region
  // SDL's key codes (SDL_keycode.h) of the keys the game knows.
  var SDL_KEYS = {
    Enter: 13,
    ' ': 32,
    Escape: 27,
    Backspace: 8,
    ArrowRight: 1073741903,
    ArrowLeft: 1073741904,
    ArrowDown: 1073741905,
    ArrowUp: 1073741906,
  };
  var LETTERS = 'sqebmxnc';

  var layer = null;
  var heading = null;
  var controls = null;
  var board = null;
  var figures = null;
  var texts = null;
  var live = null;
  var buttons = {}; // by object name
  var last = '';
  var lastFocus = '';
  var timer = 0;
  var soon = 0;
  var picture = { x: 0, y: 0, scale: 1 };

  function call(name, returns, types, args) {
    return Module.ccall(name, returns, types, args);
  }

  function element(tag, className, parent) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    if (parent) parent.appendChild(e);
    return e;
  }

  function build() {
    var main = document.querySelector('main') || document.body;
    layer = element('div', '');
    layer.id = 'access';
    // Right after the picture it stands for: first in the page's Tab order.
    var canvas = document.getElementById('canvas');
    main.insertBefore(layer, canvas && canvas.parentNode === main ? canvas.nextSibling : null);
    heading = document.getElementById('screen-name') || element('h1', 'unseen', layer);
    controls = element('div', '', layer);
    figures = element('ul', 'unseen', layer);
    figures.setAttribute('aria-label', 'Figures');
    texts = element('div', 'unseen', layer);
    live = element('div', 'unseen', layer);
    live.id = 'announcements';
    live.setAttribute('aria-live', 'polite');
    live.setAttribute('aria-relevant', 'additions');
  }

  // Where the 960x640 picture stands in the page (CSS pixels): scaled to
  // fit the canvas, centred, as the game letterboxes itself.
  function place() {
    var canvas = document.getElementById('canvas');
    var r = canvas ? canvas.getBoundingClientRect() : { left: 0, top: 0, width: innerWidth, height: innerHeight };
    var scale = Math.min(r.width / 960, r.height / 640);
    picture = { x: r.left + (r.width - 960 * scale) / 2, y: r.top + (r.height - 640 * scale) / 2, scale: scale };
  }

  function lay(e, c) {
    var s = e.style;
    s.left = picture.x + c.x * picture.scale + 'px';
    s.top = picture.y + c.y * picture.scale + 'px';
    s.width = c.w * picture.scale + 'px';
    s.height = c.h * picture.scale + 'px';
  }

  function buttonFor(c) {
    var b = buttons[c.name];
    if (!b) {
      b = document.createElement('button');
      b.type = 'button';
      b.className = 'control';
      b.dataset.name = c.name;
      b.addEventListener('click', function () {
        call('keno_a11y_activate', 'number', ['string'], [b.dataset.name]);
        refreshSoon();
      });
      b.addEventListener('focus', function () {
        if (b.dataset.name !== lastFocus) {
          lastFocus = b.dataset.name;
          call('keno_a11y_focus', null, ['string'], [b.dataset.name]);
          refreshSoon();
        }
      });
      buttons[c.name] = b;
    }
    // A free cell is its number alone; anything else it shows follows.
    var shows = c.value && !(c.role === 'cell' && c.value === 'free');
    var name = shows ? c.label + ', ' + c.value : c.label;
    if (b.textContent !== name) b.textContent = name;
    if (c.role === 'toggle' || c.role === 'cell') b.setAttribute('aria-pressed', c.state.pressed ? 'true' : 'false');
    else b.removeAttribute('aria-pressed');
    if (c.state.disabled) b.setAttribute('aria-disabled', 'true');
    else b.removeAttribute('aria-disabled');
    lay(b, c);
    return b;
  }

  // The board as a grid of rows, in its cells' order, where its first cell
  // stands among the controls.
  function gridFor(cells) {
    if (!board) {
      board = document.createElement('div');
      board.setAttribute('role', 'grid');
      board.setAttribute('aria-label', 'Board');
    }
    var rows = [];
    for (var i = 0; i < cells.length; i += 10) {
      var row = board.children[rows.length] || element('div', '', board);
      row.setAttribute('role', 'row');
      var slots = [];
      for (var k = i; k < Math.min(i + 10, cells.length); k++) {
        var slot = row.children[slots.length] || element('div', '', row);
        slot.setAttribute('role', 'gridcell');
        var b = buttonFor(cells[k]);
        if (b.parentNode !== slot) slot.appendChild(b);
        slots.push(slot);
      }
      while (row.children.length > slots.length) row.removeChild(row.lastChild);
      rows.push(row);
    }
    while (board.children.length > rows.length) board.removeChild(board.lastChild);
    return board;
  }

  function fillList(parent, tag, items) {
    while (parent.children.length > items.length) parent.removeChild(parent.lastChild);
    items.forEach(function (text, i) {
      var e = parent.children[i] || element(tag, '', parent);
      if (e.textContent !== text) e.textContent = text;
    });
  }

  function render(d) {
    place();
    heading.textContent = 'Keno: ' + (d.title || '');
    var wanted = [];
    var cells = [];
    var gridAt = -1;
    (d.controls || []).forEach(function (c) {
      if (c.role === 'cell') {
        if (gridAt < 0) gridAt = wanted.length;
        cells.push(c);
      } else {
        wanted.push(buttonFor(c));
      }
    });
    if (gridAt >= 0) wanted.splice(gridAt, 0, gridFor(cells));
    var seen = {};
    (d.controls || []).forEach(function (c) {
      seen[c.name] = true;
    });
    // The page's order is the description's: Tab goes where the game's
    // focus would. Elements that stay are moved, never made anew, so that
    // a focused one keeps the focus.
    wanted.forEach(function (e, i) {
      if (controls.children[i] !== e) controls.insertBefore(e, controls.children[i] || null);
    });
    while (controls.children.length > wanted.length) controls.removeChild(controls.lastChild);
    Object.keys(buttons).forEach(function (name) {
      if (seen[name]) return;
      var b = buttons[name];
      if (b.parentNode) b.parentNode.removeChild(b);
      delete buttons[name];
    });
    fillList(
      figures,
      'li',
      (d.figures || []).map(function (f) {
        return f.label + ': ' + f.text;
      })
    );
    fillList(texts, 'p', d.texts || []);
    follow(d);
  }

  // Where the game moved its focus (an arrow, a screen entered), the page's
  // follows; a focus the game let go leaves the page's where it is.
  function follow(d) {
    var focus = d.ring ? d.focus : '';
    if (focus === lastFocus) return;
    lastFocus = focus;
    var b = focus && buttons[focus];
    if (!b) return;
    var active = document.activeElement;
    if (active === b) return;
    if (active && active !== document.body && !layer.contains(active) && active.id !== 'canvas') return;
    b.focus({ preventScroll: true });
  }

  function announce(lines) {
    lines.forEach(function (line) {
      var p = element('p', '', live);
      p.textContent = line;
    });
    while (live.children.length > LIVE_KEPT) live.removeChild(live.firstChild);
  }

  function refresh() {
    var said = JSON.parse(UTF8ToString(Module._keno_a11y_take_announcements()));
    if (said.length) announce(said);
    var json = UTF8ToString(Module._keno_a11y_describe());
    if (json === last) return;
    last = json;
    render(JSON.parse(json));
  }

  // A key or a touch was sent: the frames after it show what it did.
  function refreshSoon() {
    if (soon) return;
    soon = requestAnimationFrame(function () {
      soon = requestAnimationFrame(function () {
        soon = 0;
        refresh();
      });
    });
  }

  function onKey(e) {
    if (e.target && e.target.id === 'canvas') return; // SDL has it
    if (e.ctrlKey || e.metaKey || e.altKey) return;
    if (document.body.dataset.state !== 'running') return;
    var onControl = layer && layer.contains(e.target) && e.target.tagName === 'BUTTON';
    var key = e.key;
    var sym = 0;
    if (key === 'Tab') return; // the page's own focus, followed by the game
    if ((key === 'Enter' || key === ' ') && onControl) return; // its click
    if (key.length === 1 && LETTERS.indexOf(key.toLowerCase()) >= 0) sym = key.toLowerCase().charCodeAt(0);
    else if (SDL_KEYS[key]) sym = SDL_KEYS[key];
    if (!sym) return;
    // Only the arrows move again while held.
    if (e.repeat && key.indexOf('Arrow') !== 0) return;
    if (key.indexOf('Arrow') === 0 || key === 'Backspace' || key === ' ') e.preventDefault();
    call('keno_a11y_key', null, ['number', 'number', 'number'], [sym, e.shiftKey ? 1 : 0, e.repeat ? 1 : 0]);
    refreshSoon();
  }

  function start() {
    if (timer) return;
    if (!layer) build();
    document.addEventListener('keydown', onKey);
    window.addEventListener('resize', function () {
      last = '';
      refreshSoon();
    });
    // Less motion where the player asked for it.
    var still = matchMedia('(prefers-reduced-motion: reduce)');
    function tellMotion() {
      Module._keno_set_reduced_motion(still.matches ? 1 : 0);
    }
    tellMotion();
    if (still.addEventListener) still.addEventListener('change', tellMotion);
    timer = setInterval(refresh, REFRESH_MS);
    refresh();
  }

  return { start: start, refresh: refresh };
})();
