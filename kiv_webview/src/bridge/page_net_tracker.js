// Runs in the page's own world of every agent page, before the page's scripts: counts the page's
// fetch and XHR requests and reports each start, end and failure to the page bridge (in the
// application's world). The reports go through a message port handed to the bridge before any
// page script runs: the page can dispatch events of any name, but it never holds the sending end.
// It holds no state and reads nothing back.
(function () {
  if (window.__rovivodNetTracker) return;
  try { Object.defineProperty(window, '__rovivodNetTracker', { value: true }); } catch (e) { return; }
  var host = '';
  try { host = String(window.location.hostname || '').toLowerCase(); } catch (e) { host = ''; }
  // No host, or a sign-in host the bridge leaves alone too (page_bridge_scripts.cpp): no tracker.
  /*SKIP_SIGN_IN_HOSTS*/
  var port = null, post = null;
  try {
    var channel = new MessageChannel();
    port = channel.port1;
    post = MessagePort.prototype.postMessage;
    window.postMessage('__rovivod_net_port', '*', [channel.port2]);
  } catch (e) { return; }
  var tell = function (m) {
    try { post.call(port, m); } catch (e) {}
  };
  if (typeof window.fetch === 'function') {
    var previous = window.fetch;
    window.fetch = function (input, init) {
      var url = input && input.url ? input.url : (input === undefined ? '' : String(input));
      var method = init && init.method ? String(init.method) : 'GET';
      tell({ kind: 'start' });
      return previous.apply(window, arguments).then(function (response) {
        var m = { kind: 'end' };
        if (response && response.status >= 400) {
          m.error = 'HTTP ' + response.status + ' ' + (response.statusText || '');
          m.status = response.status; m.url = url; m.method = method; m.type = 'fetch';
        }
        tell(m);
        return response;
      }, function (error) {
        tell({ kind: 'end', error: String(error) || 'Fetch error', status: null, url: url, method: method, type: 'fetch' });
        throw error;
      });
    };
  }
  if (typeof window.XMLHttpRequest === 'function') {
    var proto = window.XMLHttpRequest.prototype;
    var open = proto.open, send = proto.send;
    proto.open = function (method, url) {
      this.__rovivodMethod = method ? String(method) : 'GET';
      this.__rovivodUrl = url === undefined ? '' : String(url);
      return open.apply(this, arguments);
    };
    proto.send = function () {
      var xhr = this;
      tell({ kind: 'start' });
      xhr.addEventListener('error', function () {
        tell({ error: 'XHR network error', status: null, url: xhr.__rovivodUrl, method: xhr.__rovivodMethod, type: 'xhr' });
      }, { once: true });
      xhr.addEventListener('loadend', function () {
        var m = { kind: 'end' };
        if (xhr.status >= 400) {
          m.error = 'HTTP ' + xhr.status; m.status = xhr.status; m.url = xhr.__rovivodUrl;
          m.method = xhr.__rovivodMethod; m.type = 'xhr';
        }
        tell(m);
      }, { once: true });
      return send.apply(this, arguments);
    };
  }
})();
