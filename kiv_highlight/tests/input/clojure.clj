(ns demo.core)
; comment
(defn greet [name] (str "hi " name :kw 42))
