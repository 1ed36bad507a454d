// Reads the page's address, title, ready state, viewport and up to 25 meta tags.
(function () {
  var meta = {}, keys = 0;
  var tags = document.querySelectorAll('meta');
  for (var i = 0; i < tags.length; i++) {
    var key = tags[i].getAttribute('name') || tags[i].getAttribute('property');
    var value = tags[i].getAttribute('content');
    if (!key || !value) continue;
    if (!(key in meta)) { if (keys >= 25) continue; keys++; }
    meta[key] = value;
  }
  return JSON.stringify({
    url: String(window.location.href), title: document.title || '',
    ready_state: document.readyState || 'complete',
    viewport: { width: window.innerWidth || 1280, height: window.innerHeight || 720 },
    meta: meta
  });
})()
